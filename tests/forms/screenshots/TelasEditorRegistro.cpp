// Pictures of the record editor (its Detalhes, Campos Personalizados and Log tabs, a deleted
// record) and of the generated editor, over a stand-in server that answers from packets.
#include "ScreenshotRegistry.h"

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/ClientConnectionIntf.h"
#include "data/CustomDataModule.h"
#include "data/CustomFieldsMetadataIntf.h"
#include "data/QueryDataSet.h"
#include "data/QueryDataSetCustomFields.h"
#include "forms/DataSource.h"
#include "forms/ui/AutoEditHelper.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/FormAutoEdit.h"
#include "forms/ui/FormBaseEditDx.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "registers/DmLogClient.h"

#include <QDateTime>
#include <QFormLayout>
#include <QLineEdit>
#include <QMap>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// Each picture first puts a fake connection, fake custom field definitions and an all-granting
// authorisation in the application registry, then builds TDmPedidoTela, loads one order by its key
// and hands the module to a form. The connection answers by provider name, so the names set in the
// data module must be keys of its packet map. Custom fields are joined by id across the module id,
// the definitions and the JSON in the order's memo. Registration has to come before the load,
// since the data arrives through the registered connection.
const QString ModuloPedidosTela = u"6d2b9e41-3c7a-4f0b-9a51-2e8c4d7f1a36"_s;
// Stored in the order row, in PEDIDO_ID of the items and instalments and in LOG_ID of the log
// rows, and asked for by TryGetRecordByPK, so the parts match through one constant.
const QString PedidoTelaID = u"9f6f2d0e-5a8b-4c71-9e3d-1b2a3c4d5e6f"_s;

struct TCampoTelaEditor
{
    QString Nome;
    TFieldType Tipo;
    // Stays 0 for columns given without a length, such as NUMERO, which lists just a name and a
    // type.
    int Tamanho = 0;
};

// A data packet with these columns and rows, as the server would send it.
QByteArray pacoteTelaEditor(const QList<TCampoTelaEditor>& campos, const QList<QVariantList>& linhas)
{
    TClientDataSet ds;
    for (const TCampoTelaEditor& c : campos)
        ds.FieldDefs().Add(c.Nome, c.Tipo, c.Tamanho);
    // The columns must be defined by now: the dataset takes its fields from FieldDefs, and
    // Fields(i) below needs them to exist.
    ds.CreateDataSet();
    for (const QVariantList& linha : linhas) {
        ds.Append();
        // Values go in by position, so a row lists them in column order. A shorter row leaves its
        // last columns unset; a longer one would ask for a field past the last.
        for (int i = 0; i < linha.size(); ++i)
            ds.Fields(i)->setValue(linha.at(i));
        ds.Post();
    }
    return ds.Data();
}

// The demo agency's order: two items (a fee on the hotel), two instalments, its history.
class TConexaoTelaEditor : public IClientConnection
{
public:
    explicit TConexaoTelaEditor(bool excluido)
    {
        // The excluido flag changes a single value, EXCLUIDO, to "1" or "0". The memo is a JSON
        // object from custom field id to value; 301 holds "X", which is not among the choices A
        // and B of TCamposTelaEditor, so the editor is given a value outside its list.
        m_pacotes[u"dspTelaPedido"_s] = pacoteTelaEditor(
            {{u"PEDIDO_ID"_s, TFieldType::ftString, 36}, {u"NUMERO"_s, TFieldType::ftInteger},
             {u"DESCRICAO"_s, TFieldType::ftString, 100}, {u"DATA_INICIO"_s, TFieldType::ftDate},
             {u"VALOR"_s, TFieldType::ftBCD}, {u"EXCLUIDO"_s, TFieldType::ftString, 1},
             {u"CAMPOS_ADICIONAIS"_s, TFieldType::ftMemo}},
            {{PedidoTelaID, 4817, u"Pacote Gramado 4 noites"_s, QDate(2026, 7, 10), u"4890.00"_s,
              excluido ? u"1"_s : u"0"_s, u"{\"301\":\"X\",\"302\":\"Cliente prefere quarto térreo\"}"_s}});
        m_pacotes[u"dspTelaItem"_s] = pacoteTelaEditor(
            {{u"ITEM_ID"_s, TFieldType::ftString, 36}, {u"PEDIDO_ID"_s, TFieldType::ftString, 36},
             {u"PRODUTO"_s, TFieldType::ftString, 60}, {u"QUANTIDADE"_s, TFieldType::ftInteger},
             {u"VALOR"_s, TFieldType::ftBCD}},
            {{u"i1"_s, PedidoTelaID, u"Hotel Serra Azul"_s, 4, u"3200.00"_s},
             {u"i2"_s, PedidoTelaID, u"Transfer aeroporto"_s, 2, u"290.00"_s}});
        // The two instalments of 2445.00 add up to the order's 4890.00; change the three numbers
        // together.
        m_pacotes[u"dspTelaParcela"_s] = pacoteTelaEditor(
            {{u"PARCELA_ID"_s, TFieldType::ftString, 36}, {u"PEDIDO_ID"_s, TFieldType::ftString, 36},
             {u"VENCIMENTO"_s, TFieldType::ftDate}, {u"VALOR"_s, TFieldType::ftBCD}},
            {{u"p1"_s, PedidoTelaID, QDate(2026, 6, 10), u"2445.00"_s},
             {u"p2"_s, PedidoTelaID, QDate(2026, 7, 10), u"2445.00"_s}});
        // LOG_ID carries the order's key in all three rows, so it names the logged record and does
        // not tell the rows apart. One DESCRICAO can hold several changed fields, separated by
        // \r\n.
        m_pacotes[u"dspLog"_s] = pacoteTelaEditor(
            {{u"LOG_ID"_s, TFieldType::ftFixedChar, 36}, {u"PESSOA_ID"_s, TFieldType::ftFixedChar, 36},
             {u"DATA_HORA"_s, TFieldType::ftDateTime}, {u"PESSOA_NOME"_s, TFieldType::ftString, 50},
             {u"LOG_ACAO"_s, TFieldType::ftString, 30}, {u"DESCRICAO"_s, TFieldType::ftWideMemo},
             {u"ORIGEM"_s, TFieldType::ftString, 100}},
            {{PedidoTelaID, QVariant(), QDateTime(QDate(2026, 5, 2), QTime(9, 30)), u"Mariana Lopes"_s, u"Inserção"_s,
              u"Número: \"4817\"\r\nDescrição: \"Pacote Gramado 4 noites\"\r\nValor: \"4.890,00\""_s, u"pedidos"_s},
             {PedidoTelaID, QVariant(), QDateTime(QDate(2026, 5, 6), QTime(14, 12)), u"João Araújo"_s, u"Edição"_s,
              u"Início de \"03/07/2026\" para \"10/07/2026\""_s, u"pedidos"_s},
             {PedidoTelaID, QVariant(), QDateTime(QDate(2026, 5, 20), QTime(11, 5)), u"Mariana Lopes"_s, u"Edição"_s,
              u"Situação de \"A\" para \"X\"\r\nObservação interna: \"Cliente prefere quarto térreo\""_s,
              u"pedidos"_s}});
    }

    // Nothing is stored: the datasets are ignored and 0 goes back.
    int ApplyCDS(const QList<IApplyDataSet*>&, int) override { return 0; }
    void GetRecords(const QString& ProviderName, int, int& RecordCount, int, const QString&, const QVariantList&,
                    const QString&, QByteArray& Data) override
    {
        // The provider name alone decides the answer. The other inputs are ignored, so the caller
        // gets the whole packet each time, and an unknown name yields an empty byte array.
        Data = m_pacotes.value(ProviderName);
        RecordCount = -1;
    }
    void RowRequest(const QString&, const QByteArray&, int, const QString&, QByteArray&) override {}
    QString Schema() const override { return u"demo"_s; }

private:
    // Provider name to packet, filled in the constructor and only read afterwards.
    QMap<QString, QByteArray> m_pacotes;
};

// Returns the same two definitions whatever module is asked for, both marked with the module id
// that TDmPedidoTela configures.
class TCamposTelaEditor : public ICustomFieldsMetadata
{
public:
    QList<TCustomFieldMetaData> FromModule(const QString&) override
    {
        TCustomFieldMetaData situacao;
        // The ids 301 and 302 must stay equal to the JSON keys in the order packet, or the stored
        // values match no definition.
        situacao.ID = u"301"_s;
        situacao.ModuleID = ModuloPedidosTela;
        situacao.Name = u"Situação"_s;
        situacao.Kind = tpChoices;
        situacao.Choices = {u"A"_s, u"B"_s};
        situacao.CreatedAt = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
        TCustomFieldMetaData observacao;
        observacao.ID = u"302"_s;
        observacao.ModuleID = ModuloPedidosTela;
        observacao.Name = u"Observação interna"_s;
        observacao.Kind = tpText;
        // The order packet has a text for 302, so this required field is already filled when the
        // editor opens.
        observacao.Required = true;
        observacao.CreatedAt = QDateTime(QDate(2024, 5, 2), QTime(0, 0));
        return {situacao, observacao};
    }
};

// Grants every permission, including the visualizar_log that the data module names for its log.
class TAutorizacaoTelaEditor : public IAutorizacao
{
public:
    bool HasPermission(const QString&, const QString&) override { return true; }
    void CheckPermission(const QString&, const QString&) override {}
};

// Called anew for each picture, because the connection is built with that picture's deleted flag
// and must not be left over from the one before.
void registrarServidorTela(bool excluido)
{
    TAppRegistry& r = TAppRegistry::Instance();
    r.Add<IClientConnection>(std::make_shared<TConexaoTelaEditor>(excluido), true);
    r.Add<ICustomFieldsMetadata>(std::make_shared<TCamposTelaEditor>(), true);
    r.Add<IAutorizacao>(std::make_shared<TAutorizacaoTelaEditor>(), true);
    // The registry is a single shared instance that outlives a picture, so the log module's class
    // is added only when it is not there yet.
    if (!r.FindClass(TDmLogClient::staticMetaObject))
        r.AddClass<TDmLogClient>();
}

} // namespace

// An order with its items and instalments; custom fields and the change log of the orders.
// (No meta-object of its own: nothing makes it by class here.)
class TDmPedidoTela : public TCustomDM
{
public:
    explicit TDmPedidoTela(QObject* owner = nullptr) : TCustomDM(owner)
    {
        pedido = AddDataSet(u"cdsPedido"_s);
        pedido->setProviderName(u"dspTelaPedido"_s);
        // Field names and types repeat the columns of the dspTelaPedido packet; a column renamed
        // in one place has to be renamed in the other.
        TField* id = pedido->CreateField(u"PEDIDO_ID"_s, TFieldType::ftString, 36);
        id->setVisible(false);
        pedido->CreateField(u"NUMERO"_s, TFieldType::ftInteger)->setDisplayLabel(u"Número"_s);
        TField* descricao = pedido->CreateField(u"DESCRICAO"_s, TFieldType::ftString, 100);
        descricao->setDisplayLabel(u"Descrição"_s);
        descricao->setDisplayWidth(40);
        pedido->CreateField(u"DATA_INICIO"_s, TFieldType::ftDate)->setDisplayLabel(u"Início"_s);
        pedido->CreateField(u"VALOR"_s, TFieldType::ftBCD)->setDisplayLabel(u"Valor"_s);
        // Hidden from the user but handed to setExcluidoField below, which is how the "1" in the
        // packet marks the order as deleted.
        TField* excluido = pedido->CreateField(u"EXCLUIDO"_s, TFieldType::ftString, 1);
        excluido->setVisible(false);
        TField* memo = pedido->CreateField(u"CAMPOS_ADICIONAIS"_s, TFieldType::ftMemo);
        pedido->setPKField(id);
        pedido->setExcluidoField(excluido);
        pedido->setLogAtivo(true);
        // Ties the memo column to the module id, so the JSON in it can be read against the
        // definitions of that module.
        pedido->CamposCustomizaveis().Configurar(memo, ModuloPedidosTela);
        setPermissaoVisualizarLogID(u"visualizar_log"_s);

        itens = AddDataSet(u"cdsItem"_s);
        itens->setName(u"Itens"_s);
        itens->setProviderName(u"dspTelaItem"_s);
        TField* item = itens->CreateField(u"ITEM_ID"_s, TFieldType::ftString, 36);
        item->setVisible(false);
        // Holds the order's key in each item. AddDetail below is given no field names, so nothing
        // else here states which column links the two.
        itens->CreateField(u"PEDIDO_ID"_s, TFieldType::ftString, 36)->setVisible(false);
        itens->CreateField(u"PRODUTO"_s, TFieldType::ftString, 60)->setDisplayLabel(u"Produto"_s);
        itens->CreateField(u"QUANTIDADE"_s, TFieldType::ftInteger)->setDisplayLabel(u"Qtde."_s);
        itens->CreateField(u"VALOR"_s, TFieldType::ftBCD)->setDisplayLabel(u"Valor"_s);
        itens->setPKField(item);

        parcelas = AddDataSet(u"cdsParcela"_s);
        parcelas->setName(u"Parcelas"_s);
        parcelas->setProviderName(u"dspTelaParcela"_s);
        TField* parcela = parcelas->CreateField(u"PARCELA_ID"_s, TFieldType::ftString, 36);
        parcela->setVisible(false);
        parcelas->CreateField(u"PEDIDO_ID"_s, TFieldType::ftString, 36)->setVisible(false);
        parcelas->CreateField(u"VENCIMENTO"_s, TFieldType::ftDate)->setDisplayLabel(u"Vencimento"_s);
        parcelas->CreateField(u"VALOR"_s, TFieldType::ftBCD)->setDisplayLabel(u"Valor"_s);
        parcelas->setPKField(parcela);

        // Both details are attached before the order becomes the module's dataset, so whoever
        // takes that dataset from the module finds it complete.
        pedido->AddDetail(itens);
        pedido->AddDetail(parcelas);
        SetDataSet(pedido);
    }
    // Goes together with the Configurar call in the constructor, which supplies the memo and the
    // module id; change the two together.
    bool PossuiRecursoCamposCustomizaveis() override { return true; }

    // These pointers have no initial value and are set in the constructor body, so nothing may
    // read them before the matching AddDataSet call.
    TQueryDataSet* pedido;
    TQueryDataSet* itens;
    TQueryDataSet* parcelas;
};

// The order's editor as a register writes one.
class TFormPedidoTela : public TFormBaseEditDx
{
public:
    explicit TFormPedidoTela(QWidget* parent = nullptr) : TFormBaseEditDx(parent)
    {
        setWindowTitle(u"Pedido"_s);
        SetCarregarCaptionsDosCampos(true);
        auto* area = dxLayoutControlDetalhes();
        auto* numero = new QLineEdit(area);
        auto* descricao = new QLineEdit(area);
        auto* inicio = new TDateEditNulo(area);
        auto* valor = new TCurrencyEdit(area);
        numero->setObjectName(u"EditNumero"_s);
        descricao->setObjectName(u"EditDescricao"_s);
        // With captions taken from the fields switched on, these row texts differ from the display
        // labels ("Nº" against "Número", "Total" against "Valor"), so the picture shows which of
        // the two is in use.
        LayoutDetalhes()->addRow(u"Nº"_s, numero);
        LayoutDetalhes()->addRow(u"Texto"_s, descricao);
        LayoutDetalhes()->addRow(u"Data"_s, inicio);
        LayoutDetalhes()->addRow(u"Total"_s, valor);
        // The constructor has no dataset yet, so it just notes which editor belongs to which
        // field; SetDataSet makes the bindings from this list.
        m_editores = {{numero, u"NUMERO"_s}, {descricao, u"DESCRICAO"_s}, {inicio, u"DATA_INICIO"_s},
                      {valor, u"VALOR"_s}};
    }
    void SetDataSet(TQueryDataSet* ADataSet) override
    {
        // The base goes first, so that DataSource() already serves the new dataset when the
        // bindings are made.
        TFormBaseEditDx::SetDataSet(ADataSet);
        // With a null dataset no binding is made, and those that exist are left as they are.
        if (!ADataSet)
            return;
        // SetDataSet may run more than once; an editor that already has a binding is skipped, or
        // it would end up with two on the same field.
        for (const auto& [editor, campo] : m_editores)
            if (!TDataBinding::De(editor))
                new TDataBinding(editor, DataSource(), campo);
    }
    // Editing as EditarRegistro begins it, without the modal loop of the real call.
    void Iniciar() { IniciarEdicao(); }

private:
    QList<std::pair<QWidget*, QString>> m_editores;
};

namespace {

// The editor over the demo order, on its page Aba (0 Detalhes, 1 Campos Personalizados, 2 Log).
std::unique_ptr<QWidget> editorPedidoTela(int Aba, bool excluido)
{
    registrarServidorTela(excluido);
    auto form = std::make_unique<TFormPedidoTela>();
    // The form is the parent and deletes the module with itself. Plain new runs just the
    // constructors, so AfterConstruction has to be called by hand.
    auto* dm = new TDmPedidoTela(form.get());
    dm->AfterConstruction();
    dm->pedido->TryGetRecordByPK(PedidoTelaID);
    form->SetDataModule(dm);
    // Editing starts on the loaded order, so this comes after both the load and SetDataModule.
    form->Iniciar();
    form->resize(form->Escalar(470), form->Escalar(300));
    // The page is chosen once the form is on screen. The lambda holds a plain pointer because
    // ownership leaves with the return value.
    DepoisDeExibir(form.get(), [f = form.get(), Aba] { f->cxPageControl()->setCurrentIndex(Aba); });
    return form;
}

} // namespace

ZINVO_SCREENSHOT(EditorRegistroDetalhes, "editor-registro-detalhes")
{
    return editorPedidoTela(0, false);
}

ZINVO_SCREENSHOT(EditorRegistroCampos, "editor-registro-campos-personalizados")
{
    return editorPedidoTela(1, false);
}

ZINVO_SCREENSHOT(EditorRegistroLog, "editor-registro-log")
{
    auto tela = editorPedidoTela(2, false);
    // Adds to the size already scaled in editorPedidoTela, giving the long log texts more room
    // than the other pages have.
    tela->resize(tela->width() + 180, tela->height() + 60);
    return tela;
}

ZINVO_SCREENSHOT(EditorRegistroExcluido, "editor-registro-excluido")
{
    // Same page as the first picture; the difference is the "1" in EXCLUIDO.
    return editorPedidoTela(0, true);
}

ZINVO_SCREENSHOT(EditorGerado, "editor-gerado")
{
    registrarServidorTela(false);
    // No editor or binding is written for this form: it works from the fields and details of the
    // same data module, and editing is not started through Iniciar as above.
    auto form = std::make_unique<TFormAutoEdit>(nullptr, u"Pedido"_s);
    auto* dm = new TDmPedidoTela(form.get());
    dm->AfterConstruction();
    dm->pedido->TryGetRecordByPK(PedidoTelaID);
    form->SetDataModule(dm);
    return form;
}
