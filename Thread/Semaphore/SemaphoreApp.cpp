// Semaphore's application object, which shows the dialog (Semaphore.cpp) and then ends.
#include "../common/demo_app.h"
#include "SemaphoreDlg.h"

// "应用程序向导生成的本地应用程序" in code page 936: the program is ANSI, and the escapes keep the
// bytes whatever encoding this file is read in.
constexpr char kRegistryKey[] =
    "\xD3\xA6\xD3\xC3\xB3\xCC\xD0\xF2\xCF\xF2\xB5\xBC\xC9\xFA"           // 应用程序向导生
    "\xB3\xC9\xB5\xC4\xB1\xBE\xB5\xD8\xD3\xA6\xD3\xC3\xB3\xCC\xD0\xF2";  // 成的本地应用程序
static_assert(sizeof(kRegistryKey) == 30 + 1);

class CSemaphoreApp : public CDemoApp<CSemaphoreDlg, kRegistryKey> {};

CSemaphoreApp g_app;
