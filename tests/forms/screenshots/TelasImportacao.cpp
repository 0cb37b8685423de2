// Pictures of the data import dialog: a spreadsheet's columns matched to the fields with the
// preview, and a file whose third line has a date that does not exist.
#include "ScreenshotRegistry.h"

#include "data/QueryDataSet.h"
#include "forms/ui/FormImportarDados.h"
#include "platform/Field.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The dataset and the file live as long as the dialog.
struct TImportacaoDadosTela
{
    TImportacaoDadosTela()
    {
        auto campo = [&](const QString& nome, const QString& rotulo, TFieldType tipo, int tamanho = 0) {
            ds.CreateField(nome, tipo, tamanho)->setDisplayLabel(rotulo);
        };
        ds.setName(u"cdsClientes"_s);
        campo(u"NOME"_s, u"Nome"_s, TFieldType::ftString, 60);
        campo(u"DOCUMENTO"_s, u"CPF/CNPJ"_s, TFieldType::ftString, 20);
        campo(u"NASCIMENTO"_s, u"Nascimento"_s, TFieldType::ftDate);
        campo(u"CIDADE"_s, u"Cidade"_s, TFieldType::ftString, 60);
        campo(u"LIMITE"_s, u"Limite de crédito"_s, TFieldType::ftBCD);
        campo(u"ATIVO"_s, u"Ativo"_s, TFieldType::ftBoolean);
        campo(u"OBSERVACAO"_s, u"Observação"_s, TFieldType::ftWideMemo);
        ds.CreateField(u"NOME_MAIUSCULO"_s, TFieldType::ftString, 60, TFieldKind::fkCalculated);
        ds.OpenEmpty();
    }
    QString arquivo(const QByteArray& conteudo)
    {
        const QString caminho = pasta.filePath(u"clientes.csv"_s);
        QFile f(caminho);
        if (f.open(QIODevice::WriteOnly))
            f.write(conteudo);
        return caminho;
    }
    QTemporaryDir pasta;
    TQueryDataSet ds;
};

class TTelaImportacaoDados : public TImportacaoDadosTela, public TFormImportarDados
{
public:
    explicit TTelaImportacaoDados(const QByteArray& csv) : TFormImportarDados(ds)
    {
        AbrirArquivo(arquivo(csv));
        EditArquivo()->setText(u"/home/agencia/Documentos/clientes.csv"_s);
    }
};

const QByteArray kClientesCsv =
    "Nome;CPF/CNPJ;Data de nascimento;Cidade;Limite de cr\xc3\xa9" "dito;Ativo;Telefone\r\n"
    "Ana Paula Souza;123.456.789-09;10/05/1990;S\xc3\xa3o Paulo;R$ 5.000,00;Sim;(11) 98765-4321\r\n"
    "Jo\xc3\xa3o D'\xc3\x81vila;987.654.321-00;20/01/1985;Recife;1.250,50;Sim;(81) 3333-2222\r\n"
    "Maria Concei\xc3\xa7\xc3\xa3o;;02/03/1978;Curitiba;0,00;N\xc3\xa3o;\r\n"
    "Viagens Serra Ga\xc3\xba" "cha Ltda;12.345.678/0001-95;;Gramado;25.000,00;Sim;(54) 3286-1000\r\n";

} // namespace

ZINVO_SCREENSHOT(TelaImportarDados, "importar-dados")
{
    auto tela = std::make_unique<TTelaImportacaoDados>(kClientesCsv);
    // "Data de nascimento" is not a label of the dataset: the clerk picks the field.
    tela->DefinirCampo(2, tela->CamposOferecidos().value(2));
    return tela;
}

ZINVO_SCREENSHOT(TelaImportarDadosErro, "importar-dados-erro")
{
    QByteArray csv = kClientesCsv;
    csv.replace("20/01/1985", "31/02/1985");
    auto tela = std::make_unique<TTelaImportacaoDados>(csv);
    tela->DefinirCampo(2, tela->CamposOferecidos().value(2));
    return tela;
}
