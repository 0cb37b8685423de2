#pragma once

// The query screens of the built-in supplier integrations, by the class names their descriptors
// give.
void RegistrarTelasSuppliers();
