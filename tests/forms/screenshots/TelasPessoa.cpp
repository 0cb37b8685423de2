// Pictures of the persons register: the person editor of a natural, a legal and a foreign person
// with its tabs, and the persons list with its filters, over data modules filled in memory.
#include "ScreenshotRegistry.h"

#include "data/AppRegistry.h"
#include "data/ClientConnectionIntf.h"
#include "data/AutorizacaoIntf.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/UsuarioAtualIntf.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "registers/DmAnexo.h"
#include "registers/MarcadorDataClient.h"
#include "registers/PessoaDataClient.h"
#include "registers/PessoaPorMarcadorDataClient.h"
#include "registers/PessoaProdutoImpostoDataClient.h"
#include "registers/PessoaUsuarioDataClient.h"
#include "registers/PessoaVendasRelacionadasDataClient.h"
#include "registers/CartaoCreditoDataClient.h"
#include "registers/ui/PessoaConZinvo.h"
#include "registers/ui/PessoaMan.h"
#include "shell/ui/FormTabSheet.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// Builds the widgets to be pictured from fixed data. pessoaTela fills a person module in memory,
// editorTela puts it in the editor form and picks a tab by its caption, and most of the pictures
// are one call to editorTela. The list picture fills its module row by row and shows it in a tab
// sheet. The user, the authorization and the tags of the list go into the application's shared
// registry and lookup and stay there, so they are added where none is present yet. The sales
// picture swaps the shared connection while its editor is built and then puts the earlier state
// back.
class TUsuarioTelaPessoa : public IUsuarioAtual
{
public:
    // The name is the one pessoaTela writes to CADASTRADO_POR_NOME, and the id is the VENDEDOR_ID
    // of the sale lines further down, so a change here has to be repeated there.
    TDadosUsuario Dados() override { return {u"00000000-0000-4000-9000-000000000001"_s, u"Marta Alves"_s, {}}; }
};

// Code that asks this interface is not refused anything: HasPermission answers true whatever the
// arguments, and CheckPermission returns without effect.
class TAutorizacaoTelaPessoa : public IAutorizacao
{
public:
    bool HasPermission(const QString&, const QString&) override { return true; }
    void CheckPermission(const QString&, const QString&) override {}
};

void usuarioTelaPessoa()
{
    if (!TAppRegistry::Instance().TryGet<IAutorizacao>())
        TAppRegistry::Instance().Add<IAutorizacao>(std::make_shared<TAutorizacaoTelaPessoa>(), true);
    if (!TAppRegistry::Instance().TryGet<IUsuarioAtual>())
        TAppRegistry::Instance().Add<IUsuarioAtual>(std::make_shared<TUsuarioTelaPessoa>(), true);
}

// Iniciar gives editorTela a public way to reach the form's IniciarEdicao.
class TPessoaManTela : public TFormPessoaMan
{
public:
    void Iniciar() { IniciarEdicao(); }
};

// Two choices in one value: natural or legal, and local or foreign. pessoaTela tests pairs of
// values for what both origins share and a single value for names and documents.
enum class TTipoTela { Fisica, Juridica, FisicaEstrangeira, JuridicaEstrangeira };

// One saved person of that kind, every tab's detail open (empty) so that no tab asks the server.
TDmPessoaClient* pessoaTela(QObject* dono, TTipoTela tipo)
{
    // Comes before the module is created, so that a question about the user or a permission finds
    // an answer while the module is being created and filled.
    usuarioTelaPessoa();
    // The module is returned as a plain pointer and belongs to dono. editorTela passes the form,
    // so the caller must not delete it.
    auto* p = TCustomDM::Criar<TDmPessoaClient>(dono);
    const bool juridica = tipo == TTipoTela::Juridica || tipo == TTipoTela::JuridicaEstrangeira;
    // Novo starts the record that the lines below write to. It stays pending until the Post after
    // the switch.
    p->Novo(juridica ? tpJuridica : tpFisica);
    p->PESSOA_ID->setAsString(u"00000000-0000-4000-9000-0000000000c1"_s);
    p->CODIGO->setAsInteger(juridica ? 2087 : 1543);
    p->CADASTRADO_EM->setAsDateTime(QDateTime(QDate(2025, 3, 14), QTime(10, 42)));
    p->CADASTRADO_POR_NOME->setAsString(u"Marta Alves"_s);
    p->ENDERECO->setAsString(juridica ? u"Avenida Paulista"_s : u"Rua das Acácias"_s);
    p->NUMERO->setAsString(juridica ? u"1578"_s : u"120"_s);
    p->COMPLEMENTO->setAsString(juridica ? u"Conj. 82"_s : u"Apto 31"_s);
    p->BAIRRO->setAsString(juridica ? u"Bela Vista"_s : u"Jardim Botânico"_s);
    // CEP, CPF and CNPJ are written as bare digits, while the telephones, RG and IE carry their
    // punctuation inside the value.
    p->CEP->setAsString(juridica ? u"01310200"_s : u"22460030"_s);
    p->EMAIL->setAsString(juridica ? u"financeiro@marabertoturismo.com.br"_s : u"helena.vasconcelos@email.com.br"_s);
    p->TELEFONE_COMERCIAL->setAsString(juridica ? u"(11) 3251-7700"_s : u"(21) 2540-1100"_s);
    p->OBSERVACOES->setAsString(juridica ? u"Faturamento quinzenal; enviar notas para o e-mail do financeiro."_s
                                         : u"Prefere assento na janela; viaja com a família nas férias de julho."_s);
    // The local and the foreign kind of a person share a case, and the tests inside it choose the
    // name and the documents.
    switch (tipo) {
    case TTipoTela::Fisica:
    case TTipoTela::FisicaEstrangeira:
        p->NOME->setAsString(tipo == TTipoTela::Fisica ? u"Helena Vasconcelos Prado"_s : u"Sophie Marie Laurent"_s);
        p->DATA_NASCIMENTO->setAsDate(QDate(1986, 9, 23));
        p->SEXO->setAsString(u"F"_s);
        p->TELEFONE->setAsString(u"(21) 3344-5566"_s);
        p->TELEFONE_CELULAR->setAsString(u"(21) 98877-1234"_s);
        p->ESTADO_CIVIL->setAsString(u"CA"_s);
        p->ORGAO_EMISSOR_RG->setAsString(u"DETRAN-RJ"_s);
        p->DATA_EMISSAO_RG->setAsDate(QDate(2015, 5, 12));
        p->FILIACAO_MAE->setAsString(u"Lúcia Vasconcelos"_s);
        p->NUMERO_PASSAPORTE->setAsString(u"FZ482913"_s);
        p->VALIDADE_PASSAPORTE->setAsDate(QDate(2031, 2, 28));
        // A foreign natural person gets the ESTRANGEIRO flag in place of CPF and RG. The passport
        // above is filled for both.
        if (tipo == TTipoTela::Fisica) {
            // The check digits are right. The first nine digits weighted 10 down to 2 add up to
            // 295, which leaves 9 modulo 11, so the tenth digit is 11 - 9 = 2. With that digit
            // included and weights 11 down to 2 the sum is 347, which leaves 6, so the last digit
            // is 5.
            p->CPF->setAsString(u"52998224725"_s);
            p->RG->setAsString(u"21.345.678-9"_s);
        } else {
            p->ESTRANGEIRO->setAsBoolean(true);
        }
        p->DATA_PRIMEIRA_VENDA->setAsDate(QDate(2021, 6, 2));
        // The last sale and the last departure repeat the dates of sale 1187 in
        // TConexaoVendasPessoa, 18 November and 20 December 2025. Change them together, or the
        // editor and its sales tab tell different stories.
        p->DATA_ULTIMA_VENDA->setAsDate(QDate(2025, 11, 18));
        p->DATA_ULTIMO_EMBARQUE->setAsDate(QDate(2025, 12, 20));
        p->DATA_ULTIMO_RETORNO->setAsDate(QDate(2026, 1, 4));
        break;
    case TTipoTela::Juridica:
    case TTipoTela::JuridicaEstrangeira:
        p->NOME->setAsString(tipo == TTipoTela::Juridica ? u"Mar Aberto Turismo"_s : u"Andes Travel Group"_s);
        p->RAZAO_SOCIAL->setAsString(tipo == TTipoTela::Juridica ? u"Mar Aberto Operadora de Turismo Ltda."_s
                                                                 : u"Andes Travel Group S.A."_s);
        // A legal person uses the same field that holds a natural person's date of birth.
        p->DATA_NASCIMENTO->setAsDate(QDate(2004, 4, 1));
        p->WEBSITE->setAsString(u"www.marabertoturismo.com.br"_s);
        // A foreign company gets the flag and a NUMERO_IDENTIFICACAO_FISCAL in place of CNPJ, IE
        // and INSCRICAO_MUNICIPAL.
        if (tipo == TTipoTela::Juridica) {
            // The check digits are right here too: the weighted sums are 102 and 120, which leave
            // 3 and 10 modulo 11 and so give 8 and 1.
            p->CNPJ->setAsString(u"11222333000181"_s);
            p->IE->setAsString(u"110.042.490.114"_s);
            p->INSCRICAO_MUNICIPAL->setAsString(u"4.512.889-0"_s);
        } else {
            p->ESTRANGEIRO->setAsBoolean(true);
            p->NUMERO_IDENTIFICACAO_FISCAL->setAsString(u"RUT 76.543.210-K"_s);
        }
        p->CODIGO_CIA_AEREA->setAsString(u"MAT"_s);
        p->NUMERO_CIA_AEREA->setAsString(u"957"_s);
        p->RETER_ISS->setAsBoolean(true);
        break;
    }
    // BeforePost is still attached here, unlike in the list picture, so the values above have to
    // satisfy whatever it checks.
    p->cdsPessoa->Post();
    // Empties the change log, so the record counts as one already saved. Without this it would
    // remain a pending insert.
    p->cdsPessoa->MergeChangeLog();
    // These sets must be open before the tags and the contact are added below. The related sales
    // are not among them: their tab asks the connection, which PessoaFisicaVendas supplies.
    for (TQueryDataSet* d : {p->cdsImagem, p->cdsContatos, p->FMarcadores->cds, p->FAnexos->cds, p->FUsuario->cdsUsuario,
                             p->FCartaoCredito->cdsCartaoCredito, p->FProdutoImposto->cds})
        d->OpenEmpty();
    p->FMarcadores->Adicionar(u"00000000-0000-4000-9300-000000000001"_s, u"Cliente VIP"_s);
    p->FMarcadores->Adicionar(u"00000000-0000-4000-9300-000000000002"_s, u"Lua de mel"_s);
    // The contact is appended after the merge above, which covered cdsPessoa, so this row stays a
    // pending insert in its own set.
    p->cdsContatos->Append();
    p->CONTATO_ID->setAsString(u"00000000-0000-4000-9000-0000000000c2"_s);
    p->CONTATO_NOME->setAsString(u"Ricardo Prado"_s);
    p->CONTATO_FUNCAO->setAsString(u"Cônjuge"_s);
    p->cdsContatos->Post();
    return p;
}

// The order matters: the module is attached before editing starts, and the tab is chosen last, on
// a form that already has its record. An empty aba keeps the tab the form opens on.
std::unique_ptr<QWidget> editorTela(TTipoTela tipo, const QString& aba = {})
{
    auto form = std::make_unique<TPessoaManTela>();
    form->SetDataModule(pessoaTela(form.get(), tipo));
    form->Iniciar();
    form->resize(960, 680);
    if (!aba.isEmpty()) {
        QTabWidget* abas = form->cxPageControl();
        // Tabs are found by their visible caption, not by position. If no caption matches, nothing
        // is reported and the picture shows the starting tab.
        for (int i = 0; i < abas->count(); ++i)
            if (abas->tabText(i) == aba)
                abas->setCurrentIndex(i);
    }
    return form;
}

// Both settings are turned off in the constructor so that they hold before the form is shown. The
// rows are already in memory, and the filters are the ones ListaPessoas sets itself.
class TFormPessoaConTela : public TFormPessoaConZinvo
{
public:
    TFormPessoaConTela()
    {
        SetPesquisarOnShow(false);
        SetFiltroPadraoOnShow(false);
    }
};

} // namespace

// Each picture made through editorTela builds its own person and form, so an edit in one cannot
// show up in another.
ZINVO_SCREENSHOT(PessoaFisica, "pessoa-fisica") { return editorTela(TTipoTela::Fisica); }

ZINVO_SCREENSHOT(PessoaFisicaDadosAdicionais, "pessoa-fisica-dados-adicionais")
{
    return editorTela(TTipoTela::Fisica, u"Dados Adicionais"_s);
}

ZINVO_SCREENSHOT(PessoaFisicaMarcadores, "pessoa-fisica-marcadores") { return editorTela(TTipoTela::Fisica, u"Marcadores"_s); }

ZINVO_SCREENSHOT(PessoaFisicaContatos, "pessoa-fisica-contatos") { return editorTela(TTipoTela::Fisica, u"Contatos"_s); }

// The caption has to match the tab's text exactly, accent included.
ZINVO_SCREENSHOT(PessoaFisicaUsuario, "pessoa-fisica-usuario") { return editorTela(TTipoTela::Fisica, u"Usuário"_s); }

// The "Vendas" tab reads the person's sale lines from the server when it is first shown: here a
// connection of this picture alone answers with three lines, one of them cancelled.
class TConexaoVendasPessoa : public IClientConnection
{
public:
    // Stores nothing and returns 0.
    int ApplyCDS(const QList<IApplyDataSet*>&, int) override { return 0; }
    // Answers one provider. For another name Data is left as the caller passed it and RecordCount
    // is still set to -1.
    void GetRecords(const QString& ProviderName, int, int& RecordCount, int, const QString&, const QVariantList&,
                    const QString&, QByteArray& Data) override
    {
        RecordCount = -1;
        if (ProviderName != u"dspVendasRelacionadas"_s)
            return;
        // The columns are copied from the fields of the real module, so names, types and sizes
        // agree with what the sales tab expects. A field added to that module appears here without
        // a change, but is empty unless the loop below fills it.
        TDmPessoaVendasRelacionadas modelo;
        TClientDataSet ds;
        for (int i = 0; i < modelo.cds->FieldCount(); ++i) {
            const TField* f = modelo.cds->Fields(i);
            ds.FieldDefs().Add(f->FieldName(), f->DataType(), f->Size());
        }
        ds.CreateDataSet();
        const struct { int numero; QDate venda, embarque; const char16_t* produto; bool pagante, passageiro, cancelado; }
            // The first two lines belong to the same sale, so NUMERO repeats while ID does not.
            // The third is the cancelled one, with the person as a passenger who does not pay.
            linhas[] = {{1042, {2025, 3, 12}, {2025, 7, 4}, u"Aéreo GRU-LIS", true, true, false},
                        {1042, {2025, 3, 12}, {2025, 7, 5}, u"Hotel Lisboa Centro", true, true, false},
                        {1187, {2025, 11, 18}, {2025, 12, 20}, u"Cruzeiro Costa Brasileira", false, true, true}};
        int n = 0;
        for (const auto& l : linhas) {
            ds.Append();
            // Gives ids ending in 1, 2 and 3. The text leaves room for one digit, so a tenth line
            // would make the last group 13 characters long instead of 12.
            ds.FieldByName(u"ID"_s).setAsString(u"00000000-0000-4000-9400-00000000000%1"_s.arg(++n));
            ds.FieldByName(u"VENDEDOR_ID"_s).setAsString(u"00000000-0000-4000-9000-000000000001"_s);
            ds.FieldByName(u"NUMERO"_s).setAsInteger(l.numero);
            ds.FieldByName(u"DATA_VENDA"_s).setAsDate(l.venda);
            ds.FieldByName(u"DATA_EMBARQUE"_s).setAsDate(l.embarque);
            ds.FieldByName(u"PRODUTO"_s).setAsString(QString::fromUtf16(l.produto));
            ds.FieldByName(u"PAGANTE"_s).setAsBoolean(l.pagante);
            ds.FieldByName(u"PASSAGEIRO"_s).setAsBoolean(l.passageiro);
            ds.FieldByName(u"PRODUTO_CANCELADO"_s).setAsBoolean(l.cancelado);
            ds.Post();
        }
        // The rows leave as bytes, so nothing depends on ds or modelo, which are destroyed on
        // return.
        Data = ds.Data();
    }
    void RowRequest(const QString&, const QByteArray&, int, const QString&, QByteArray&) override {}
    QString Schema() const override { return u"demo"_s; }
};

ZINVO_SCREENSHOT(PessoaFisicaVendas, "pessoa-fisica-vendas")
{
    // The sales come from this connection even when another screen left its own registered.
    TAppRegistry& registro = TAppRegistry::Instance();
    // Holding the shared pointer keeps the earlier connection alive while the registry points to
    // the other one.
    const std::shared_ptr<IClientConnection> anterior = registro.TryGet<IClientConnection>();
    registro.Add<IClientConnection>(std::make_shared<TConexaoVendasPessoa>(), true);
    // The sales must be read inside this call, while tabs are being selected, because the
    // connection is withdrawn right after it. A later request from the form goes to the earlier
    // connection, or finds none.
    std::unique_ptr<QWidget> tela = editorTela(TTipoTela::Fisica, u"Vendas"_s);
    if (anterior)
        registro.Add<IClientConnection>(anterior, true);
    else
        registro.Remove<IClientConnection>();
    return tela;
}

ZINVO_SCREENSHOT(PessoaFisicaEstrangeira, "pessoa-fisica-estrangeira") { return editorTela(TTipoTela::FisicaEstrangeira); }

ZINVO_SCREENSHOT(PessoaJuridica, "pessoa-juridica") { return editorTela(TTipoTela::Juridica); }

ZINVO_SCREENSHOT(PessoaJuridicaDadosAdicionais, "pessoa-juridica-dados-adicionais")
{
    return editorTela(TTipoTela::Juridica, u"Dados Adicionais"_s);
}

ZINVO_SCREENSHOT(PessoaJuridicaFornecedor, "pessoa-juridica-fornecedor") { return editorTela(TTipoTela::Juridica, u"Fornecedor"_s); }

ZINVO_SCREENSHOT(PessoaJuridicaEstrangeira, "pessoa-juridica-estrangeira") { return editorTela(TTipoTela::JuridicaEstrangeira); }

ZINVO_SCREENSHOT(ListaPessoas, "pessoas-lista")
{
    // The list does not pass through pessoaTela, so it registers the user and the authorization
    // itself.
    usuarioTelaPessoa();
    // The tags of the "Marcador:" filter.
    if (!GetLookup().ClassesRegistradas().contains(&TDmMarcador::staticMetaObject)) {
        // The pointer owns the module until Registrar takes it over below. It then stays in the
        // lookup after this picture, and the check above keeps a second one from being added.
        std::unique_ptr<TDmMarcador> marcadores(TCustomDM::Criar<TDmMarcador>());
        marcadores->cds->OpenEmpty();
        int i = 0;
        for (const char16_t* nome : {u"Cliente VIP", u"Corporativo", u"Lua de mel", u"Melhor idade"}) {
            marcadores->cds->Append();
            // The counter is padded to 12 digits: "Cliente VIP" ends in 000000000001 and "Melhor
            // idade" in 000000000004.
            marcadores->MARCADOR_ID->setAsString(u"00000000-0000-4000-9300-%1"_s.arg(++i, 12, 10, QLatin1Char('0')));
            marcadores->NOME->setAsString(QString::fromUtf16(nome));
            marcadores->cds->Post();
        }
        marcadores->cds->MergeChangeLog();
        GetLookup().Registrar(std::move(marcadores));
    }
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormPessoaConTela;
    auto* dm = TCustomDM::Criar<TDmPessoaClient>(form);
    dm->cdsPessoa->OpenEmpty();
    // The rows stand for the server's answer: none of the save rules runs on them.
    const auto antesDeGravar = dm->cdsPessoa->BeforePost;
    // The handler was set aside in the line above and is put back after the loop, so the rows
    // added here are the ones that skip it.
    dm->cdsPessoa->BeforePost = nullptr;
    const struct { const char* nome; const char* email; const char* tel; const char* cel; const char* tipo; } linhas[] = {
        {"Helena Vasconcelos Prado", "helena.vasconcelos@email.com.br", "(21) 3344-5566", "(21) 98877-1234", "F"},
        {"Mar Aberto Turismo", "financeiro@marabertoturismo.com.br", "(11) 3251-7700", "", "J"},
        {"Ricardo Prado", "ricardo.prado@email.com.br", "", "(21) 99654-3321", "F"},
        {"Sophie Marie Laurent", "sophie.laurent@email.fr", "", "(11) 97712-4455", "F"},
        {"Andes Travel Group", "reservas@andestravel.cl", "(11) 3088-1200", "", "J"},
    };
    for (const auto& l : linhas) {
        dm->cdsPessoa->Append();
        dm->NOME->setAsString(QString::fromUtf8(l.nome));
        dm->TIPO->setAsString(QString::fromLatin1(l.tipo));
        dm->EMAIL->setAsString(QString::fromUtf8(l.email));
        dm->TELEFONE->setAsString(QString::fromUtf8(l.tel));
        dm->TELEFONE_CELULAR->setAsString(QString::fromUtf8(l.cel));
        // The city follows the type and not the person: 'J' gives São Paulo and SP, anything else
        // Rio de Janeiro and RJ, so Sophie Marie Laurent is listed in Rio.
        dm->CIDADE_NOME->setAsString(QString::fromUtf8(l.tipo[0] == 'J' ? "São Paulo" : "Rio de Janeiro"));
        dm->CIDADE_UF->setAsString(QString::fromUtf8(l.tipo[0] == 'J' ? "SP" : "RJ"));
        dm->cdsPessoa->Post();
    }
    dm->cdsPessoa->BeforePost = antesDeGravar;
    dm->cdsPessoa->MergeChangeLog();
    // The cursor is on the last row appended. This puts it back on the first before the form is
    // attached.
    dm->cdsPessoa->First();
    form->SetDataModule(dm);
    // The filters are filled in but no search is called for them, so rows without the typed
    // "Prado", such as Andes Travel Group, are still in the module.
    form->ComboTipoData->setCurrentIndex(TFormPessoaConZinvo::tdUltimaVenda);
    form->ComboPeriodo->setCurrentIndex(TFormPessoaConZinvo::pe6Meses);
    form->EditPesquisar->setText(u"Prado"_s);
    // Places the form in abas, the widget that is returned.
    TFormTabSheet::Criar(form, abas.get());
    abas->resize(1200, 520);
    return abas;
}
