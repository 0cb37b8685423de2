// The ready-made payment instructions against the local server: the text a record gives, the
// editor, and the payment forms of other means that filter them by side, copy the chosen one into
// the payment and register new ones of their own side; the agency's form shows every product.
#include "PagamentosTelaTeste.h"
#include "VendaPagamentoTeste.h"

#include "data/LookupData.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/LookupComboBox.h"
#include "payments/FormaPagamentoGenericaData.h"
#include "payments/VendaPagamentoFornecedorData.h"
#include "payments/ui/FormFormaPagamentoGenerica.h"
#include "payments/ui/FormVendaPagamentoOutros.h"
#include "payments/ui/FormaPagamentoGenericaModule.h"
#include "registers/ui/FrameLookupV2.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"
#include "shell/PermissionCatalogue.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using F = TFormaPagamentoVenda;

namespace {

// Keys of three records that the local server must already hold. The supplier's form has to offer
// the first and the agency's form the other two; neither may show the other side's.
const QString PixFornecedor = u"f3a5c7e9-4b6d-4f8a-9c1e-5d7f9b1c3e01"_s;
const QString PixAgencia = u"f3a5c7e9-4b6d-4f8a-9c1e-5d7f9b1c3e03"_s;
const QString PagamentoLoja = u"f3a5c7e9-4b6d-4f8a-9c1e-5d7f9b1c3e04"_s;

class FormasPagamentoGenericas : public TPagamentosTelaTest
{
protected:
    // Runs before each test of the fixture. The base comes first because it may skip the test, and
    // a skip inside it returns only from the base method, so this one has to ask IsSkipped itself
    // before going on.
    void SetUp() override
    {
        TPagamentosTelaTest::SetUp();
        if (IsSkipped())
            return;
        RegistrarFormaPagamentoGenerica();
        // The permissions and the module are looked up before being registered, so running SetUp
        // again for the next test does not add them twice.
        TModulePermissionManager& permissoes = ModulePermissionManager();
        if (!permissoes.GetModulePermissionID(QString::fromLatin1(TDmFormaPagamentoGenerica::ModuleIDFormaPagamentoGenerica)))
            permissoes.RegisterModulePermissions(
                TPermissionCatalogue::Criar(u"TFormaPagamentoGenericaPermissionModule"_s, false));
        if (!ModuleManager().GetModule<TFormaPagamentoGenericaModule>())
            ModuleManager().RegisterModule(std::unique_ptr<TModule>(TModule::Criar<TFormaPagamentoGenericaModule>()));
        // The statement matches descriptions that begin with "Teste ", so any record a test here
        // registers must carry that prefix to be covered by it.
        limpeza << u"DELETE FROM forma_pagamento_generica WHERE descricao LIKE 'Teste %'"_s;
        // The tests locate records and read lists without opening the data themselves, so they
        // depend on this call.
        GetLookup().Obter<TDmFormaPagamentoGenerica>()->OpenLookups();
    }
    // Keys in the order the combo shows them. Entries with a null key are left out, so a list can
    // be compared with real records only.
    static QStringList chaves(TLookupComboBox* c)
    {
        QStringList r;
        for (int i = 0; i < c->count(); ++i)
            if (!c->KeyAt(i).isNull())
                r << c->KeyAt(i).toString();
        return r;
    }
};

TEST_F(FormasPagamentoGenericas, InformacoesDescricaoQuebraETexto)
{
    // Informacoes takes its text from the record the cursor is on, which is why each Locate is
    // asserted before the text is compared.
    TDmFormaPagamentoGenerica& g = *GetLookup().Obter<TDmFormaPagamentoGenerica>();
    ASSERT_TRUE(g.cds->LocateRecordByPk(PixAgencia));
    // The description comes first, then CR LF, then the record's own text with its line breaks
    // kept.
    EXPECT_EQ(g.Informacoes(), u"PIX da agência\r\nChave PIX: CNPJ 11.222.333/0001-81\r\nIdentifique o número da venda."_s);
    ASSERT_TRUE(g.cds->LocateRecordByPk(PagamentoLoja));
    EXPECT_EQ(g.Informacoes(), u"Pagamento na loja\r\n"_s) << "the line break stays";
}

// Two suppliers have one open item each, so the single row expected in the grid shows that the
// other supplier's item was filtered out.
TEST_F(FormasPagamentoGenericas, FornecedorFiltraEscolheERegistraDoSeuTipo)
{
    TVendaPagamentoMemoria s;
    s.item(s.fo(), s.a, "FAT", "-200", VpFornecedorA);
    s.item(s.fo(), s.b, "FAT", "-120", VpRepresentanteB);
    auto m = s.modulo<TDmVendaPagamentoFornecedor>();
    m->NovoPagamento(F::fpvOutrosFornecedor, QString());
    TDmFinanceiroItemPagamento& dados = *s.t.v().DadosPagamento();
    abrir<TFormVendaPagamentoOutrosFornecedor>(
        *m, true,
        [&](TFormVendaPagamentoOutrosFornecedor& f) {
            EXPECT_EQ(f.windowTitle(), u"Outros"_s);
            EXPECT_FALSE(f.EditVencimento()->isVisible());
            EXPECT_EQ(f.GridViewProdutos()->DataController()->RecordCount(), 1) << "the chosen supplier's only";
            TLookupComboBox* combo = f.FrameLookupFormaPagamento()->Combo;
            const QStringList lista = chaves(combo);
            EXPECT_TRUE(lista.contains(PixFornecedor));
            EXPECT_FALSE(lista.contains(PixAgencia));
            // The test calls the frame's change handler itself after setting the value, and then
            // looks for the result in both the payment data and the memo.
            combo->setValue(PixFornecedor);
            f.FrameLookupFormaPagamento()->OnEditChange(combo);
            EXPECT_EQ(dados.cds->FieldByName(u"DETALHES"_s).AsString(),
                      u"PIX do fornecedor\r\nChave PIX: financeiro@fornecedor.com.br\r\nEnviar comprovante ao fornecedor."_s);
            // Only the beginning is compared, because QPlainTextEdit returns its lines separated
            // by LF while the stored text uses CR LF.
            EXPECT_TRUE(f.MemoInformacoes()->toPlainText().startsWith(u"PIX do fornecedor"_s));
            // A new one registered from the frame is of the supplier side.
            AoAbrirEditor([](TFormBaseEditDx& e) {
                auto& g = static_cast<TFormFormaPagamentoGenerica&>(e);
                g.EditDescricao()->setText(u"Teste depósito ao fornecedor"_s);
                emit g.EditDescricao()->textEdited(g.EditDescricao()->text());
                g.MemoInformacoes()->setPlainText(u"Conta informada na fatura."_s);
                g.ActionOkExecute();
            });
            // Opens the editor, so the callback that fills it in and confirms has to be registered
            // beforehand.
            f.FrameLookupFormaPagamento()->Novo();
        },
        F::fpvOutrosFornecedor);
    // Read back from the server after the form is done. The callback never enters a type, so the F
    // has to come from the frame that opened the editor.
    EXPECT_EQ(valorDemo("SELECT tipo || '|' || informacoes FROM forma_pagamento_generica WHERE descricao = 'Teste depósito ao fornecedor'"),
              u"F|Conta informada na fatura."_s);
}

// The two products are added as customer amounts rather than supplier items. There is no supplier
// to choose, so both rows must appear.
TEST_F(FormasPagamentoGenericas, AgenciaMostraTodosOsProdutosEOsDaAgencia)
{
    TVendaPagamentoMemoria s;
    s.cliente(s.a, "SAL", "300");
    s.cliente(s.b, "SAL", "200");
    auto m = s.modulo();
    m->NovoPagamento(F::fpvOutros, QString());
    abrir<TFormVendaPagamentoOutros>(
        *m, true,
        [&](TFormVendaPagamentoOutros& f) {
            EXPECT_FALSE(f.ComboFornecedor()->isVisible());
            EXPECT_TRUE(f.EditVencimento()->isVisible());
            EXPECT_EQ(f.GridViewProdutos()->DataController()->RecordCount(), 2) << "every supplier's products";
            // The payer sits at the left at its own width, not stretched like the rows below it.
            EXPECT_TRUE(f.FramePagante()->isVisible());
            // Same left edge but a smaller width: together these two checks tell a left-aligned
            // payer from a stretched or centred one.
            EXPECT_LT(f.FramePagante()->width(), f.FrameLookupFormaPagamento()->width());
            EXPECT_EQ(f.FramePagante()->x(), f.FrameLookupFormaPagamento()->x());
            TLookupComboBox* combo = f.FrameLookupFormaPagamento()->Combo;
            const QStringList lista = chaves(combo);
            EXPECT_TRUE(lista.contains(PixAgencia));
            EXPECT_TRUE(lista.contains(PagamentoLoja));
            EXPECT_FALSE(lista.contains(PixFornecedor));
            combo->setValue(PagamentoLoja);
            f.FrameLookupFormaPagamento()->OnEditChange(combo);
            // This record has no text beyond its description, so the copy ends in the bare line
            // break. It lands in the payment's own Informacoes field, whereas the supplier's form
            // above writes to DETALHES.
            EXPECT_EQ(m->cds->FieldByName(u"Informacoes"_s).AsString(), u"Pagamento na loja\r\n"_s);
        },
        F::fpvOutros);
    // The list comes back whole for others.
    EXPECT_FALSE(GetLookup().Obter<TDmFormaPagamentoGenerica>()->cds->Filtered());
}

} // namespace
