/* The programs' version, in one place: shell.rc builds the version block from it and CMake reads
   it for the project and its package. Plain #defines only, so that windres can include it. */
#define DEMO_VERSION_MAJOR 1
#define DEMO_VERSION_MINOR 0
#define DEMO_VERSION_PATCH 0
#define DEMO_VERSION_TWEAK 1
