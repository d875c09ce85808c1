// The program-wide objects of brenvalto3, built in this order before the
// framework's entry point runs (one translation unit keeps the order): the
// resource manager, then the application object. The remote-control session
// list is a plain list head of its own library, ready before any code runs.
#include "app3/BrenvaltoApp.h"
#include "widgets/AppResources.h"

AppResources g_AppResources;
CBrenvaltoApp theApp;
