#pragma once

// What a supplier card payment of a sale pays: the product's value or the agency's RAV fee
// (the payment record's REFERENTE).
enum class TPagamentoReferente { prValorProduto = 0, prTaxaRAV = 1 };
