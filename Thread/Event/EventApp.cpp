// Event's application object, which shows the dialog (Event.cpp) and then ends.
#include "../common/demo_app.h"
#include "EventDlg.h"

constexpr char kRegistryKey[] = "Local AppWizard-Generated Applications";

class CEventApp : public CDemoApp<CEventDlg, kRegistryKey> {};

CEventApp g_app;
