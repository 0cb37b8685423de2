// Pictures of the CVC statement: the list with rows of open, closed and deleted sales, rows
// without sale and deleted rows, the receipt editor of a row with and without its sale, and the
// master franchisee's pass-through lines, and the deposit check; every row in memory.
#include "EmpresasTela.h"
#include "ScreenshotRegistry.h"
#include "TelasComuns.h"

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/EmpresaDisponiveisIntf.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/UsuarioAtualIntf.h"
#include "forms/ui/PeriodoFrame.h"
#include "imports/DmCVCConferenciaDeposito.h"
#include "imports/DmCVCTipoMovimento.h"
#include "imports/DmExtratoCVC.h"
#include "imports/ui/FormCVCExtratoCon.h"
#include "imports/ui/FormCVCExtratoMan.h"
#include "imports/ui/FormCVCExtratoMasterCon.h"
#include "imports/ui/FormConferenciaDeposito.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "registers/CidadeDataClient.h"
#include "registers/EmpresaDisponiveis.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "shell/ui/FormTabSheet.h"
#include "support/AutorizacaoFalsa.h"

#include <QCheckBox>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// Shows the statement lists, the receipt editor and the deposit check with rows written straight
// into their datasets. ectPreparar registers the services and lookups the forms ask for and can be
// called any number of times. Row builders then fill a data module owned by the form, and the
// forms' own searches are disabled so that those rows stay. Dates count back from this fixed day,
// which keeps the pictures the same on any date and the rows inside the filter periods, which end
// on it.
const QDate ectDia(2027, 3, 20);

// The clerk of the pictures.
class TUsuarioTelaExtratoCVC : public IUsuarioAtual
{
public:
    TDadosUsuario Dados() override { return {u"00000000-0000-4000-9000-000000000001"_s, u"Marta Alves"_s, {}}; }
};

// Other pictures may share the process, so each service and lookup is registered only if missing;
// an existing one is kept.
void ectPreparar()
{
    // A static local is initialised once per process, so the lambda runs on the first call alone,
    // however many pictures follow.
    static const bool empresas = [] {
        prepararTelasVendas();
        registrarEmpresasTela();
        if (!TAppRegistry::Instance().TryGet<IEmpresaDisponiveis>())
            TEmpresasDisponiveis::Instalar();
        return true;
    }();
    Q_UNUSED(empresas);
    if (!TAppRegistry::Instance().TryGet<IUsuarioAtual>())
        TAppRegistry::Instance().Add<IUsuarioAtual>(std::make_shared<TUsuarioTelaExtratoCVC>(), true);
    TLookup& lookup = GetLookup();
    if (!lookup.ClassesRegistradas().contains(&TDmVendaRepositorio::staticMetaObject))
        lookup.Registrar<TDmVendaRepositorio>();
    if (!TAppRegistry::Instance().TryGet<IAutorizacao>())
        TAppRegistry::Instance().Add<IAutorizacao>(std::make_shared<TAutorizacaoLivre>(), true);
    if (!lookup.ClassesRegistradas().contains(&TDmCidadeClient::staticMetaObject))
        lookup.Registrar(std::unique_ptr<TDmCidadeClient>(TCustomDM::Criar<TDmCidadeClient>()));
    // Everything after this return belongs to the movement types. A registration added below it
    // would be skipped whenever the types are already there.
    if (lookup.ClassesRegistradas().contains(&TDmCVCTipoMovimento::staticMetaObject))
        return;
    // The movement types in memory: the pictures have no server.
    std::unique_ptr<TDmCVCTipoMovimento> tipos(TCustomDM::Criar<TDmCVCTipoMovimento>());
    TQueryDataSet& t = *tipos->cdsCVCTipoMovimento;
    t.OpenEmpty();
    // Holds the types used by the sample rows (0, 2, 3, 4 and 19); a row with another number would
    // find no description here.
    const std::pair<int, const char*> nomes[] = {{0, "VENDA"},       {1, "VENDA ADICIONAL"}, {2, "SALDO OPFAX"},
                                                 {3, "BAIXA OPFAX"}, {4, "CANCELAMENTO"},    {12, "ESTORNO"},
                                                 {19, "REPASSE MASTER"}};
    for (const auto& [id, nome] : nomes) {
        t.Append();
        tipos->CVC_TIPO_MOVIMENTO_ID->setAsInteger(id);
        tipos->DESCRICAO->setAsString(QString::fromLatin1(nome));
        t.Post();
    }
    // Ownership passes to the lookup, so the rows are written first; tipos is null from here on.
    lookup.Registrar(std::move(tipos));
}

// One row of the statement. The customer name is UTF-16 so that it can hold accents; the other
// texts are read as Latin-1.
struct TLinhaExtratoCVCTela
{
    const char* Recibo;
    int Tipo;
    const char16_t* Contratante;
    const char* Valor;
    int Venda; // 0: none
    // Written together with the sale number, so it is left empty when Venda is 0.
    const char* Situacao;
    const char* Excluido;
    // Days before ectDia: 4 gives a movement on 16 March 2027 and, two days earlier, a sale on 14
    // March.
    int Dias;
};

// The module belongs to Dono, so callers keep just a plain pointer. It comes back with its cursor
// on the first row.
TDmExtratoCVC* ectExtrato(QObject* Dono)
{
    ectPreparar();
    auto* e = TCustomDM::Criar<TDmExtratoCVC>(Dono);
    // Set before the first Append, so it holds for all the rows written below.
    e->setImportando(true);
    e->cdsCVCExtrato->OpenEmpty();
    // The order matters: the two receipt pictures open rows 2 and 3 by position, and row 2 must
    // have a sale while row 3 must not. The first three rows share one receipt number.
    const TLinhaExtratoCVCTela linhas[] = {
        {"7700101", 0, u"Juliana Campos", "4380.00", 84001, "A", "0", 4},
        {"7700101", 2, u"Juliana Campos", "2700.00", 84001, "A", "0", 2},
        {"7700101", 3, u"Juliana Campos", "0.00", 0, "", "0", 0},
        {"7700102", 0, u"Sabrina Castro", "8920.00", 84003, "F", "0", 9},
        {"7700103", 0, u"Ricardo Fontes", "980.00", 84005, "C", "0", 20},
        {"7700104", 0, u"Construtora Horizonte Azul", "2150.00", 0, "", "0", 6},
        {"7700105", 0, u"Juliana Campos", "1890.00", 84011, "A", "1", 1},
        {"7700106", 4, u"Sabrina Castro", "-640.00", 0, "", "1", 3},
    };
    int n = 0;
    for (const TLinhaExtratoCVCTela& l : linhas) {
        e->cdsCVCExtrato->Append();
        // The counter grows here and is used again for EDITADO, so this line must run first in
        // each pass. It is padded to twelve digits: row 1 ends in 000000000001.
        e->CVC_EXTRATO_ID->setAsString(u"00000000-0000-4000-9cc0-%1"_s.arg(++n, 12, 10, QLatin1Char('0')));
        e->EMPRESA_ID->setAsString(u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s);
        e->EMPRESA_NOME->setAsString(u"Agência Central"_s);
        e->NUMERO_RECIBO->setAsString(QString::fromLatin1(l.Recibo));
        e->DATA_MOVIMENTACAO->setAsDate(ectDia.addDays(-l.Dias));
        e->DATA_VENDA->setAsDateTime(QDateTime(ectDia.addDays(-l.Dias - 2), QTime(0, 0)));
        e->TIPO_MOVIMENTO_ID->setAsInteger(l.Tipo);
        e->CONTRATANTE->setAsString(QString::fromUtf16(l.Contratante));
        e->VENDEDOR->setAsString(u"Marcos Vieira"_s);
        const Currency valor = *Currency::parse(QString::fromLatin1(l.Valor));
        e->TOTAL_LANCAMENTOS->setAsCurrency(valor);
        // A flat ten per cent: 4380.00 gives 438.00, and the cancelled -640.00 gives -64.00.
        e->COMISSAO_CALCULADA->setAsCurrency(valor * *Currency::parse(u"0.10"));
        // Type 2 puts the whole value in the deposit and leaves no balance; the other types do the
        // reverse. Row 2 gets a deposit of 2700.00 and a balance of 0, row 1 a deposit of 0 and a
        // balance of 4380.00.
        e->DEPOSITO->setAsCurrency(l.Tipo == 2 ? valor : Currency());
        e->SALDO->setAsCurrency(l.Tipo == 2 ? Currency() : valor);
        e->PRODUTO->setAsString(u"PACOTE NORDESTE"_s);
        // Without a sale the three fields stay null instead of receiving a zero or an empty text.
        if (l.Venda) {
            e->VENDA_ID->setAsString(u"00000000-0000-4000-9cc1-%1"_s.arg(l.Venda, 12, 10, QLatin1Char('0')));
            e->VENDA_NUMERO->setAsInteger(l.Venda);
            e->SITUACAO->setAsString(QString::fromLatin1(l.Situacao));
        }
        e->EXCLUIDO->setAsString(QString::fromLatin1(l.Excluido));
        e->IMPORTADO->setAsString(u"1"_s);
        // Marks the second row alone as edited, the same one that the picture with a sale opens.
        e->EDITADO->setAsString(n == 2 ? u"1"_s : u"0"_s);
        e->CADASTRADO_POR_NOME->setAsString(u"Marta Alves"_s);
        e->CADASTRADO_EM->setAsDateTime(QDateTime(ectDia.addDays(-l.Dias), QTime(9, 30)));
        e->cdsCVCExtrato->Post();
    }
    // Appending leaves the cursor on the last row; the list should start at the top.
    e->cdsCVCExtrato->First();
    return e;
}

// Neither showing the form nor asking it to search runs a query, which would otherwise replace the
// rows in memory.
class TFormCVCExtratoConTela : public TFormCVCExtratoCon
{
public:
    TFormCVCExtratoConTela() { SetPesquisarOnShow(false); }
    void AbrirConsulta() override {}
};

// The master's pass-through lines of three franchisees, one already invoiced.
TDmExtratoCVC* ectExtratoMaster(QObject* Dono)
{
    ectPreparar();
    auto* e = TCustomDM::Criar<TDmExtratoCVC>(Dono);
    e->setImportando(true);
    e->cdsCVCExtrato->OpenEmpty();
    // Four lines for three branch numbers, as 1204 appears twice.
    const struct
    {
        const char* Recibo;
        const char* Filial;
        const char16_t* Contratante;
        const char* Valor;
        bool ComNF;
    } linhas[] = {
        {"7710201", "1204", u"Viagens Serra Verde Ltda", "1250.00", false},
        {"7710202", "1204", u"Viagens Serra Verde Ltda", "860.40", false},
        {"7710203", "2317", u"Litoral Sul Turismo Ltda", "2310.00", true},
        {"7710204", "3051", u"Rota Norte Passagens Ltda", "540.75", false},
    };
    int n = 0;
    for (const auto& l : linhas) {
        e->cdsCVCExtrato->Append();
        e->CVC_EXTRATO_ID->setAsString(u"00000000-0000-4000-9cc2-%1"_s.arg(++n, 12, 10, QLatin1Char('0')));
        e->EMPRESA_ID->setAsString(u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s);
        e->NUMERO_RECIBO->setAsString(QString::fromLatin1(l.Recibo));
        e->NUMERO_FILIAL->setAsString(QString::fromLatin1(l.Filial));
        e->DATA_MOVIMENTACAO->setAsDate(ectDia.addDays(-n));
        // Boarding moves forward while the movement moves back: row 1 has 19 March and 31 March,
        // row 4 has 16 March and 3 April.
        e->DATA_EMBARQUE->setAsDate(ectDia.addDays(10 + n));
        e->TIPO_MOVIMENTO_ID->setAsInteger(19);
        e->CONTRATANTE->setAsString(QString::fromUtf16(l.Contratante));
        const Currency valor = *Currency::parse(QString::fromLatin1(l.Valor));
        e->TOTAL_LANCAMENTOS->setAsCurrency(valor);
        e->SALDO->setAsCurrency(valor);
        e->PRODUTO->setAsString(u"REPASSE FRANQUIA"_s);
        // The presence of an id is what marks a line as invoiced; the others keep the field null.
        if (l.ComNF)
            e->NOTA_FISCAL_ID->setAsString(u"00000000-0000-4000-9cc3-000000000001"_s);
        e->EXCLUIDO->setAsString(u"0"_s);
        e->IMPORTADO->setAsString(u"1"_s);
        e->cdsCVCExtrato->Post();
    }
    e->cdsCVCExtrato->First();
    return e;
}

class TFormCVCExtratoMasterConTela : public TFormCVCExtratoMasterCon
{
public:
    TFormCVCExtratoMasterConTela() { SetPesquisarOnShow(false); }
    void AbrirConsulta() override {}
};

// Disables the search like the two lists above; here the rows go into the module that the form
// already has.
class TFormConferenciaDepositoTela : public TFormConferenciaDeposito
{
public:
    TFormConferenciaDepositoTela() { SetPesquisarOnShow(false); }
    void AbrirConsulta() override {}
};

// Lets ectEditor start the editing directly on the form.
class TFormCVCExtratoManTela : public TFormCVCExtratoMan
{
public:
    void Iniciar() { IniciarEdicao(); }
};

std::unique_ptr<QWidget> ectEditor(int Linha)
{
    auto form = std::make_unique<TFormCVCExtratoManTela>();
    TDmExtratoCVC* e = ectExtrato(form.get());
    // Record numbers start at 1. The row is chosen before the form gets the module, so editing
    // begins on it.
    e->cdsCVCExtrato->setRecNo(Linha);
    form->SetDataModule(e);
    form->Iniciar();
    return form;
}

} // namespace

// Stands outside the unnamed namespace so that other files can ask for the same preparation.
void prepararTelasExtratoCVC() { ectPreparar(); }

ZINVO_SCREENSHOT(ExtratoCVCLista, "extrato-cvc-lista")
{
    ectPreparar();
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormCVCExtratoConTela;
    auto autorizacao = std::make_shared<TAutorizacaoFalsa>();
    // The fake answers yes to every permission, so no command is missing from the list for lack of
    // one.
    autorizacao->todos = true;
    form->SetAutorizacao(autorizacao);
    form->SetStoreGrid(false);
    form->SetDataModule(ectExtrato(form));
    // Reaches back far enough for the oldest row, 20 days before ectDia, which falls on 28
    // February.
    form->Periodo->SetDataInicio(QDate(2027, 2, 20));
    form->Periodo->SetDataFim(ectDia);
    TFormTabSheet::Criar(form, abas.get());
    abas->resize(1366, 520);
    return abas;
}

ZINVO_SCREENSHOT(ExtratoCVCReciboComVenda, "extrato-cvc-recibo-com-venda")
{
    return ectEditor(2);
}

ZINVO_SCREENSHOT(ExtratoCVCReciboSemVenda, "extrato-cvc-recibo-sem-venda")
{
    return ectEditor(3);
}

ZINVO_SCREENSHOT(ExtratoCVCMasterLista, "extrato-cvc-master-lista")
{
    ectPreparar();
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormCVCExtratoMasterConTela;
    auto autorizacao = std::make_shared<TAutorizacaoFalsa>();
    autorizacao->todos = true;
    form->SetAutorizacao(autorizacao);
    form->SetStoreGrid(false);
    form->SetDataModule(ectExtratoMaster(form));
    form->Periodo->SetDataInicio(QDate(2027, 3, 1));
    form->Periodo->SetDataFim(ectDia);
    TFormTabSheet::Criar(form, abas.get());
    abas->resize(1366, 520);
    return abas;
}

ZINVO_SCREENSHOT(ConferenciaDeposito, "conferencia-deposito")
{
    ectPreparar();
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormConferenciaDepositoTela;
    // The defaults go in first; run later, they could overwrite the check box and the period set
    // below.
    form->PreencherFiltroPadrao();
    form->CheckBoxVendasFechadas->setChecked(false);
    form->Periodo->SetDataInicio(QDate(2027, 3, 1));
    form->Periodo->SetDataFim(ectDia);
    // The form supplies this module itself, so there is no SetDataModule call as in the lists.
    TDmCVCConferenciaDeposito& c = *form->Conferencia();
    c.cdsConferencia->OpenEmpty();
    const struct
    {
        const char* Recibo;
        int Venda;
        const char* Situacao;
        const char *Deposito, *Faturado, *Retido, *Recebido, *Acrescimo, *Desconto;
    } linhas[] = {
        {"7700109", 84021, "F", "3942.00", "4380.00", "0.00", "0.00", "0.00", "438.00"},
        {"7700110", 84022, "F", "8028.00", "8920.00", "120.00", "0.00", "50.00", "892.00"},
        {"7700111", 84023, "A", "1701.00", "1890.00", "0.00", "500.00", "0.00", "189.00"},
        {"7700112", 0, "", "1935.00", "0.00", "0.00", "0.00", "0.00", "215.00"},
    };
    int n = 0;
    for (const auto& l : linhas) {
        const auto valor = [](const char* v) { return *Currency::parse(QString::fromLatin1(v)); };
        c.cdsConferencia->Append();
        c.CVC_EXTRATO_ID->setAsString(u"00000000-0000-4000-9cc4-%1"_s.arg(++n, 12, 10, QLatin1Char('0')));
        c.DATA_MOVIMENTACAO->setAsDate(ectDia.addDays(-n));
        c.NUMERO_RECIBO->setAsString(QString::fromLatin1(l.Recibo));
        // The last row has no sale, so its number and situation stay null.
        if (l.Venda) {
            c.VENDA_NUMERO->setAsInteger(l.Venda);
            c.SITUACAO->setAsString(QString::fromLatin1(l.Situacao));
        }
        c.DEPOSITO->setAsCurrency(valor(l.Deposito));
        c.FATURADO->setAsCurrency(valor(l.Faturado));
        c.RETIDO->setAsCurrency(valor(l.Retido));
        c.RECEBIDO->setAsCurrency(valor(l.Recebido));
        c.ACRESCIMO->setAsCurrency(valor(l.Acrescimo));
        c.DESCONTO->setAsCurrency(valor(l.Desconto));
        // Billed, less retained and received, plus additions, less discount and deposit. Row 1
        // closes: 4380 - 438 - 3942 = 0. Row 2 does not: 8920 - 120 + 50 - 892 - 8028 = -70. The
        // row without a sale has nothing billed and ends at -2150.
        c.SALDO->setAsCurrency(valor(l.Faturado) - valor(l.Retido) - valor(l.Recebido) + valor(l.Acrescimo) -
                               valor(l.Desconto) - valor(l.Deposito));
        c.cdsConferencia->Post();
    }
    c.cdsConferencia->First();
    TFormTabSheet::Criar(form, abas.get());
    abas->resize(1366, 520);
    return abas;
}
