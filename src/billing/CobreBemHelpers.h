#pragma once

class IContaCorrente;
class TDmContaCobrancaClient;

// The boleto engine's account object set up from the billing account's current record: its bank,
// wallet and name, the images folder beside the program, the five configuration values, the
// remittance and return layouts with the detail flags, the receipt HTML and the account's special
// properties. Shared by the boleto back-end, the remittance and the return reader.
void ConfigurarContaCobreBem(TDmContaCobrancaClient& ContaCobranca, IContaCorrente& Conta);
