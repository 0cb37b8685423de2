#pragma once

// What the person of an integration configuration is to the sales it imports.
enum class TTipoIntegracao { tpRepresentanteVendas, tpBuscador, tpFornecedor };
