// Resource numbers shared by the programs; included by C++ and by the resource compiler.
#pragma once

#define IDD_MAIN 102
#define IDI_APP 128
