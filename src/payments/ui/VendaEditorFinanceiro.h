#pragma once

// The payment screens and operations the sale editor looks up, registered at start-up.
void RegistrarVendaEditorFinanceiro();
