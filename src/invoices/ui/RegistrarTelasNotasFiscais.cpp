#include "invoices/ui/RegistrarTelasNotasFiscais.h"

#include "invoices/NotaFiscalInfo.h"
#include "registers/ui/PessoaMan.h"

void RegistrarTelasNotasFiscais() { TFormPessoaMan::UsaImpostosPreCalculados = [] { return TNotaFiscalInfo::ImpostosPreCalculados(); }; }
