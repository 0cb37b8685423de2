#pragma once

// Start-up of the sale import framework: the importers and data clients the integration
// descriptors and the catalogue name, registered by class name in TAppRegistry. Called once by the
// program's start-up.
void RegistrarImports();
