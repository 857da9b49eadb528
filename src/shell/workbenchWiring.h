// Adds the technician's workbench (src/workbench) to the main window: the
// main window as the workbench's host, and the client's signals passed on.
#pragma once

#include "foundation/shellServices.h"

class TVeltraMainWindow;
class TWorkbench;
class recentFilesList;

// The workbench is a child of the window; recent must outlive it.
TWorkbench* addWorkbench(TVeltraMainWindow& window, recentFilesList& recent, const shellServices& services);
