// The program-wide object of brenvalto2, built before the framework's entry
// point runs.
#include "app2/BrenvaltoApp.h"

brv2::CBrenvaltoApp theApp;
