/*
 * Gives tests one fixed São Paulo company as the provider; the IBGE code and the ISS rate are not
 * assigned here, so a test that needs them sets them itself.
 */
#pragma once

#include "nfse/NFEPessoa.h"

// A company with every datum the export checks.
inline void PreencherPrestadorTeste(TNFEPrestador& p)
{
    using namespace Qt::StringLiterals;
    p.NomeFantasia = u"Agência Central"_s;
    p.setRazaoSocial(u"Agência Central Viagens e Turismo Ltda."_s);
    p.UF = u"SP"_s;
    p.setInscricaoMunicipal(u"1234567"_s);
    p.setCPF_CNPJ(u"11222333000181"_s);
    p.setCEP(u"01310200"_s);
    p.setEndereco(u"Avenida Paulista"_s);
    p.setEnderecoNro(u"1578"_s);
    p.setBairro(u"Bela Vista"_s);
    p.setCidade(u"São Paulo"_s);
}
