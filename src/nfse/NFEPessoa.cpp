/*
 * Reduces postal code, phone and registrations to their bare characters when set, and derives the
 * kind of person from the length of the tax id.
 */
#include "nfse/NFEPessoa.h"

#include "data/StringUtils.h"

void TNFEPessoa::setCEP(const QString& v) { FCEP = TStringUtils::SomenteNumeros(v); }
void TNFEPessoa::setTelefone(const QString& v) { FTelefone = TStringUtils::SomenteNumeros(v); }

void TNFEPessoa::setCPF_CNPJ(const QString& v)
{
    FCPFCNPJ = TStringUtils::SomenteNumeros(v);
    if (FCPFCNPJ.isEmpty())
        return;
    // Counted after the punctuation is gone: "123.456.789-09" has 14 characters but 11 digits, so
    // it is a natural person.
    Tipo = FCPFCNPJ.size() == 11   ? TNFETipoPessoa::tnpFisica
           : FCPFCNPJ.size() == 14 ? TNFETipoPessoa::tnpJuridica
                                   : TNFETipoPessoa::tnpIndefinido;
}

void TNFEPessoa::setIE_RG(const QString& v) { FIERG = TStringUtils::SomenteAZ09(v); }
void TNFEPessoa::setInscricaoMunicipal(const QString& v) { FInscricaoMunicipal = TStringUtils::SomenteAZ09(v); }
