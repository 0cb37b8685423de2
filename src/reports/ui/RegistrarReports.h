#pragma once

// Start-up of the report layer: reports preview and print through the program's windows.
// Called once by the program.
void RegistrarReports();
