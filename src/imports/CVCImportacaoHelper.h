#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Reader of one ";"-separated line of a CVC file by the column names of its header line. The
// caller builds it with the header, then sets each data line with its number in the file; the
// values are never trimmed, padded, quoted or unquoted.
class TBaseCVCImportacaoHelper
{
public:
    explicit TBaseCVCImportacaoHelper(const QString& Cabecalho, const QString& Arquivo = QString());
    virtual ~TBaseCVCImportacaoHelper() = default;
    TBaseCVCImportacaoHelper(const TBaseCVCImportacaoHelper&) = delete;
    TBaseCVCImportacaoHelper& operator=(const TBaseCVCImportacaoHelper&) = delete;

    QString Cabecalho() const { return FCabecalho.join(u';'); }
    void SetCabecalho(const QString& Valor);
    // The current values, one per line.
    QString Text() const { return QString(FLinha).replace(u';', u'\n'); }
    // An empty line raises EValidationError: the loops skip blank lines before they get here.
    void SetText(const QString& Valor, int NumeroLinha = 0);
    const QString& Arquivo() const { return FArquivo; }

    // Case-insensitive column name. A column missing from the header, or beyond the end of the
    // current line, raises EValidationError.
    QString GetValue(const QString& Coluna) const;
    bool PossuiColuna(const QString& Coluna) const { return Posicao(Coluna) >= 0; }
    // Statement layout: 3 with CD_PRODUTO, 2 with NR_TELEFONE, else 1.
    int Versao() const;
    QString Fone() const;
    // Null when invalid or not later than 150 years before `Agora`.
    QDate DataNascimento(const QDateTime& Agora = QDateTime::currentDateTime()) const;

    QString PassageiroRecibo() const { return GetValue(QStringLiteral("NR_RECIBO")); }
    QString PassageiroNome() const { return GetValue(QStringLiteral("NM_PASSAGEIRO")); }
    QString PassageiroDataNascimento() const { return GetValue(QStringLiteral("DT_NASCIMENTO")); }
    QString PassageiroReserva() const { return GetValue(QStringLiteral("CD_RESERVA")); }

    // The documents lie in different columns in each kind of file.
    virtual QString CNPJ() const = 0;
    virtual QString CPF() const = 0;

    // "dd/mm/yyyy", day and month of one or two digits, an optional time after a blank ("hh:mm"
    // or "hh:mm:ss"). Invalid text gives an invalid date.
    static QDateTime LerDataHora(const QString& Texto);
    // Raises EConvertError "'%s' não é uma data válida." on invalid text.
    static QDate ConverterData(const QString& Texto);

protected:
    qsizetype Posicao(const QString& Coluna) const;

private:
    QStringList FCabecalho;
    // Each column asked for, found once: the loops ask for the same few names on every line.
    mutable QHash<QString, qsizetype> FPosicoes;
    // The line as read and where each of its values starts: a value is cut only when asked for.
    QString FLinha;
    QList<qsizetype> FInicios;
    QString FArquivo;
    int FNumeroLinha = 0;
};

// The statement file ("Extrato_*.txt").
class TCVCExtratoImportacaoHelper : public TBaseCVCImportacaoHelper
{
public:
    using TBaseCVCImportacaoHelper::TBaseCVCImportacaoHelper;

    QDate DataLancamento() const;
    // CD_CPF_CNPJ to 8, CD_CPF_CNPJ_FILIAL to 4, CD_CPF_CNPJ_DIGITO to 2; all zeros give empty.
    QString CNPJ() const override;
    // CD_CPF_CNPJ to 9, CD_CPF_CNPJ_DIGITO to 2; all zeros give empty.
    QString CPF() const override;
    // Only version 3 carries the column's meaning.
    bool VendedorTrocado() const;
};

// A line of the network's salesperson and intermediary files ("Vendedor_*.txt",
// "Intermediario_*.txt").
class TCVCPessoaImportacaoHelper : public TBaseCVCImportacaoHelper
{
public:
    using TBaseCVCImportacaoHelper::TBaseCVCImportacaoHelper;

    QString CodigoCVC() const { return GetValue(QStringLiteral("CD_PESSOA")); }
    // Exact comparison: any other text is neither kind.
    bool IsPessoaFisica() const { return GetValue(QStringLiteral("ID_CNPJ")) == u"F"; }
    bool IsPessoaJuridica() const { return GetValue(QStringLiteral("ID_CNPJ")) == u"J"; }
    // CD_CNPJ to 8, CD_CNPJ_FILIAL to 4, CD_CNPJ_DIGITO to 2; all zeros give empty.
    QString CNPJ() const override;
    // CD_CNPJ to 9, CD_CNPJ_DIGITO to 2; all zeros give empty.
    QString CPF() const override;
    // A named natural person keeps NM_PESSOA; everyone else takes the trade name when there is one.
    QString Nome() const;
    // Up to 7 characters (trimmed) are padded with zeros on the left to 8; the rest stays as read.
    QString CEP() const;
};
