#pragma once

#include <QFlags>
#include <QString>

class TNFENotaFiscal;
class TNFEPrestador;

// The taker's fields a provider may require.
enum TCampo { cUF = 1 << 0, cEmail = 1 << 1, cRazaoSocial = 1 << 2, cCPF_CNPJ = 1 << 3, cEndereco = 1 << 4,
              cEnderecoNumero = 1 << 5, cBairro = 1 << 6, cCidade = 1 << 7, cCEP = 1 << 8, cCodigoIBGE = 1 << 9,
              cCodigoSISBACEN = 1 << 10 };
Q_DECLARE_FLAGS(TCampos, TCampo)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCampos)

// The company's data before an export: the first missing datum stops it.
class TNFEValidacaoPrestador
{
public:
    TNFEValidacaoPrestador() = delete;

    // UF, when given, is the state the city's provider serves.
    static void Validar(const TNFEPrestador& Prestador, const QString& UF = QString());
};

// The taker's data of one note: every missing or wrong field the provider requires becomes an
// error of the note; nothing is raised.
class TNFEValidacaoTomador
{
public:
    TNFEValidacaoTomador() = delete;

    static void Validar(TNFENotaFiscal& NF, TCampos CamposObrigatorios);
    static void ValidarTamanhoCEP(TNFENotaFiscal& NF);
};

// The RPS itself.
class TNFEValidacaoRPS
{
public:
    TNFEValidacaoRPS() = delete;

    // A number of more digits than the city's field holds would be cut to another number's:
    // "Número da NF acima do limite permitido de %d dígitos".
    static void ValidarDigitosNumero(TNFENotaFiscal& NF, int Digitos);
    // A piece the city's file pads but never cuts, longer than its width, would move every later
    // column: "Campo %s excede o tamanho de %d caracteres do arquivo da prefeitura.".
    static void ValidarTamanhoCampo(TNFENotaFiscal& NF, const QString& Campo, const QString& Valor, int Tamanho);
};
