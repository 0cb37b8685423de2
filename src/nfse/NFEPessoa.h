#pragma once

#include "platform/Currency.h"

#include <QString>

enum class TNFETipoPessoa { tnpIndefinido, tnpFisica, tnpJuridica };

// A party of an invoice as the engine writes it: every setter normalises what the city wants
// (trimmed texts, digits only, registrations of letters and digits only).
class TNFEPessoa
{
public:
    virtual ~TNFEPessoa() = default;

    const QString& RazaoSocial() const { return FRazaoSocial; }
    void setRazaoSocial(const QString& v) { FRazaoSocial = v.trimmed(); }
    const QString& Endereco() const { return FEndereco; }
    void setEndereco(const QString& v) { FEndereco = v.trimmed(); }
    const QString& EnderecoNro() const { return FEnderecoNro; }
    void setEnderecoNro(const QString& v) { FEnderecoNro = v.trimmed(); }
    const QString& Complemento() const { return FComplemento; }
    void setComplemento(const QString& v) { FComplemento = v.trimmed(); }
    const QString& Bairro() const { return FBairro; }
    void setBairro(const QString& v) { FBairro = v.trimmed(); }
    const QString& Cidade() const { return FCidade; }
    void setCidade(const QString& v) { FCidade = v.trimmed(); }
    const QString& Pais() const { return FPais; }
    void setPais(const QString& v) { FPais = v.trimmed(); }
    const QString& Email() const { return FEmail; }
    void setEmail(const QString& v) { FEmail = v.trimmed(); }
    const QString& Codigo_IBGE() const { return FCodigoIBGE; }
    void setCodigo_IBGE(const QString& v) { FCodigoIBGE = v.trimmed(); }
    const QString& Codigo_SIAFI() const { return FCodigoSIAFI; }
    void setCodigo_SIAFI(const QString& v) { FCodigoSIAFI = v.trimmed(); }
    const QString& CEP() const { return FCEP; }
    void setCEP(const QString& v);
    const QString& Telefone() const { return FTelefone; }
    void setTelefone(const QString& v);
    // Digits only; 11 digits make a natural person, 14 a legal one, other lengths neither. An
    // empty value leaves the kind as it was.
    const QString& CPF_CNPJ() const { return FCPFCNPJ; }
    void setCPF_CNPJ(const QString& v);
    const QString& IE_RG() const { return FIERG; }
    void setIE_RG(const QString& v);
    const QString& InscricaoMunicipal() const { return FInscricaoMunicipal; }
    void setInscricaoMunicipal(const QString& v);

    QString UF, PaisSigla3, Codigo_SISBACEN, Codigo_SETEC, DocumentoEstrangeiro;
    bool Estrangeiro = false;
    TNFETipoPessoa Tipo = TNFETipoPessoa::tnpIndefinido;

    bool IsPessoaFisica() const { return Tipo == TNFETipoPessoa::tnpFisica; }
    bool IsPessoaJuridica() const { return Tipo == TNFETipoPessoa::tnpJuridica; }

private:
    QString FRazaoSocial, FEndereco, FEnderecoNro, FComplemento, FBairro, FCidade, FPais, FEmail, FCodigoIBGE,
        FCodigoSIAFI, FCEP, FTelefone, FCPFCNPJ, FIERG, FInscricaoMunicipal;
};

// The taker of the service.
class TNFETomador : public TNFEPessoa
{
public:
    bool ReterISS = false;
};

// The agency's company, which provides the service.
class TNFEPrestador : public TNFEPessoa
{
public:
    QString NomeFantasia;
    Currency AliquotaISS, AliquotaPIS, AliquotaCOFINS;
};
