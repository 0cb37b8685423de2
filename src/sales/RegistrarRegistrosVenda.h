#pragma once

// The travel registers and the commissioned roles as shared lookups, and their data modules by
// class name for the module catalogue's generic register screens.
void RegistrarRegistrosVenda();
