// Broadcast's application object, which shows the dialog (Broadcast.cpp) and then ends.
#include "../common/demo_app.h"
#include "BroadcastDlg.h"

constexpr char kRegistryKey[] = "Local AppWizard-Generated Applications";

class CBroadcastApp : public CDemoApp<CBroadcastDlg, kRegistryKey> {};

CBroadcastApp g_app;
