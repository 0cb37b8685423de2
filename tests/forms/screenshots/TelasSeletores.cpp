// Pictures of the pickers: lookup over a dataset, the all-entry, check and image combos.
#include "ScreenshotRegistry.h"

#include "data/QueryDataSet.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/CheckComboHelper.h"
#include "forms/ui/ConfiguradorComboBox.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/LookupComboBox.h"

#include <QFormLayout>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

class TCheckComboTipos : public TCheckComboHelper
{
public:
    using TCheckComboHelper::TCheckComboHelper;

protected:
    void CarregarCodigos() override { FCodigos = {u"A"_s, u"H"_s, u"P"_s, u"C"_s}; }
    QString Descricao(const QString& codigo) const override
    {
        if (codigo == u"A")
            return u"Aéreo"_s;
        if (codigo == u"H")
            return u"Hospedagem"_s;
        if (codigo == u"P")
            return u"Pacote"_s;
        return u"Cruzeiro"_s;
    }
};

// Widgets outlive the screen's builder, so the dataset hangs on the screen.
class TTelaSeletores : public QWidget
{
public:
    TQueryDataSet vendedores;
};

} // namespace

ZINVO_SCREENSHOT(Seletores, "seletores")
{
    auto tela = std::make_unique<TTelaSeletores>();
    tela->setWindowTitle(u"Filtros"_s);
    TQueryDataSet& ds = tela->vendedores;
    ds.FieldDefs().Add(u"VENDEDOR_ID"_s, TFieldType::ftInteger);
    ds.FieldDefs().Add(u"NOME"_s, TFieldType::ftString, 60);
    ds.CreateDataSet();
    ds.setPKField(&ds.FieldByName(u"VENDEDOR_ID"_s));
    int id = 0;
    for (const QString& nome : {u"Mariana Lopes"_s, u"João Araújo"_s, u"Beatriz Conceição"_s}) {
        ds.Append();
        ds.FieldByName(u"VENDEDOR_ID"_s).setAsInteger(++id);
        ds.FieldByName(u"NOME"_s).setAsString(nome);
        ds.Post();
    }

    auto* layout = new QFormLayout(tela.get());
    auto* vendedor = new TLookupComboBox(tela.get());
    TConfiguradorLookupComboBox::Executar(vendedor, &ds, ocComboListaFixa);
    vendedor->setValue(2);
    layout->addRow(u"Vendedor:"_s, vendedor);

    auto* todos = new TDisplayEmptyLookupComboBox(tela.get());
    TConfiguradorLookupComboBox::Executar(todos, &ds);
    layout->addRow(u"Emissor:"_s, todos);

    auto* tipos = new TCheckComboBox(tela.get());
    auto* helper = TCheckComboHelper::Criar<TCheckComboTipos>(tipos);
    helper->Limpar();
    helper->Selecionar(u"A"_s);
    helper->Selecionar(u"P"_s);
    layout->addRow(u"Tipos de venda:"_s, tipos);

    auto* situacao = new TImageComboBox(tela.get());
    TConfiguradorImageComboBox::Configurar(situacao);
    const QStyle* estilo = tela->style();
    TConfiguradorImageComboBox::Adicionar(situacao, 2, u"Pago"_s, estilo->standardIcon(QStyle::SP_DialogApplyButton));
    TConfiguradorImageComboBox::Adicionar(situacao, 1, u"Em aberto"_s, estilo->standardIcon(QStyle::SP_MessageBoxInformation));
    TConfiguradorImageComboBox::Adicionar(situacao, 3, u"Cancelado"_s, estilo->standardIcon(QStyle::SP_DialogCancelButton));
    TConfiguradorImageComboBox::OrdenarItens(situacao);
    situacao->setValue(1);
    layout->addRow(u"Situação:"_s, situacao);

    auto* ordem = new QComboBox(tela.get());
    TConfiguradorComboBox::Executar(ordem, {u"Data da venda"_s, u"Cliente"_s, u"Valor"_s},
                                    ocOrdenar | ocIncluirItemTodas, 0);
    layout->addRow(u"Agrupar por:"_s, ordem);
    tela->resize(380, 190);
    return tela;
}
