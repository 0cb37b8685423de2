/*
 * Finds the invoice rule that fits a sold product and turns the field ids of a rule into catalogue
 * entries. LocalizarRegra lists the keys to try, from the most specific to the open one, and looks
 * them up in FIndice, a hash from key to row number built on demand over cds. An observer marks
 * that hash stale when rows change, and a hit counts only if the row it leads to still has the
 * key. The answer is the cursor position itself, so the rule has to be read before something else
 * moves cds. MontarRegra goes the other way and writes chosen ids as the stored text.
 */
#include "invoices/RegraNotaFiscalDataClient.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "sales/DefinicaoCampo.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const TDefinicaoCampo DefinicaoCamposRegraNotaFiscal[] = {
    {"REGRA_NOTA_FISCAL_ID", TFieldType::ftString, 36, dcChave|dcOculto, nullptr, "REGRA_NOTA_FISCAL_ID"},
    {"DESCRICAO", TFieldType::ftString, 50, 0, nullptr, "Descrição"},
    {"PRODUTO_ID", TFieldType::ftString, 36, dcOculto, nullptr, "Produto ID"},
    {"PRODUTO_NOME", TFieldType::ftString, 50, dcNaoGravado, nullptr, "Produto"},
    {"FORNECEDOR_ID", TFieldType::ftString, 36, dcOculto, nullptr, "Fornecedor ID"},
    {"FORNECEDOR_NOME", TFieldType::ftString, 50, dcNaoGravado, nullptr, "Fornecedor"},
    {"EXISTE_REPRESENTANTE", TFieldType::ftBoolean, 0, dcOculto, nullptr, "EXISTE_REPRESENTANTE"},
    {"REPRESENTANTE_ID", TFieldType::ftString, 36, dcOculto, nullptr, "Representante ID"},
    {"REPRESENTANTE_NOME", TFieldType::ftString, 200, dcNaoGravado, nullptr, "Representante"},
    {"PAGANTE_ID", TFieldType::ftString, 36, dcOculto, nullptr, "Pagante ID"},
    {"PAGANTE_NOME", TFieldType::ftString, 200, dcNaoGravado, nullptr, "Pagante"},
    {"REGRA_FORNECEDOR", TFieldType::ftString, 250, dcOculto, nullptr, "Regra Fornecedor"},
    {"FORNECEDOR_TOMADOR_ID", TFieldType::ftString, 36, dcOculto, nullptr, "FORNECEDOR_TOMADOR_ID"},
    {"FORNECEDOR_TOMADOR_NOME", TFieldType::ftString, 200, dcOculto|dcNaoGravado, nullptr, "Tomador da Regra Fornecedor"},
    {"REGRA_REPRESENTANTE", TFieldType::ftString, 250, dcOculto, nullptr, "Regra Representante"},
    {"REPRESENTANTE_TOMADOR_ID", TFieldType::ftString, 36, dcOculto, nullptr, "REPRESENTANTE_TOMADOR_ID"},
    {"REPRESENTANTE_TOMADOR_NOME", TFieldType::ftString, 200, dcOculto|dcNaoGravado, nullptr, "Tomador da Regra Representante"},
    {"REGRA_PAGANTE", TFieldType::ftString, 250, dcOculto, nullptr, "Regra Pagante"},
    {"PAGANTE_TOMADOR_ID", TFieldType::ftString, 36, dcOculto, nullptr, "PAGANTE_TOMADOR_ID"},
    {"PAGANTE_TOMADOR_NOME", TFieldType::ftString, 200, dcOculto|dcNaoGravado, nullptr, "Tomador da Regra Pagante"},
    {"CADASTRADO_EM", TFieldType::ftDateTime, 0, dcOculto|dcNaoGravado, nullptr, "Cadastrado em"},
    {"CADASTRADO_POR", TFieldType::ftString, 36, dcOculto|dcNaoGravado, nullptr, "Cadastrado por"},
    {"CADASTRADO_POR_NOME", TFieldType::ftString, 200, dcOculto|dcNaoGravado, nullptr, "Cadastrado por nome"},
    // The server's stamp of the row, for the check that nobody changed it since it was read.
    {"ATUALIZADO_EM", TFieldType::ftString, 26, dcOculto|dcSomenteWhere, nullptr, "ATUALIZADO_EM"},
};

// Index rows and searches both get their key here, so the two sides compare equal. Parts are
// trimmed; a rule for product P with a representative and nothing else set gives "1", P and three
// empty parts. The last four parameters are all strings, so swapping two still compiles but finds
// the wrong rule or none.
QString regraChave(bool ExisteRepresentante, const QString& Produto, const QString& Pagante, const QString& Fornecedor,
                   const QString& Representante)
{
    // The separator keeps the parts apart: without it product "AB" with an empty payer would equal
    // product "A" with payer "B".
    const QChar sep(u'\x1f');
    return (ExisteRepresentante ? u"1"_s : u"0"_s) + sep + Produto.trimmed() + sep + Pagante.trimmed() + sep +
           Fornecedor.trimmed() + sep + Representante.trimmed();
}

QStringList regraCandidatos(const QString& Valor)
{
    // The value itself, then the rules that leave it open; an empty value is one search.
    const QString v = Valor.trimmed();
    return v.isEmpty() ? QStringList{QString()} : QStringList{v, QString()};
}

} // namespace

// ListaCamposReceita drops an id that is missing here even when the catalogue knows it. The static
// list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QStringList& TDmRegraNotaFiscal::CamposReceitaNotaFiscal()
{
    static const QStringList c = {u"TaxaDU"_s, u"TaxaRAV"_s, u"TaxaServico"_s, u"TaxaServicoPassageiros"_s,
                                  u"ValorComissao"_s, u"ValorOver"_s};
    return c;
}

// Includes TaxaCCDU and TaxaCCRAV, which MontarRegra may add by itself; ListaCamposDesconto would
// discard them otherwise.
const QStringList& TDmRegraNotaFiscal::CamposDescontoNotaFiscal()
{
    static const QStringList c = {u"TaxaCCDU"_s, u"TaxaCCRAV"_s, u"TotalDesconto"_s, u"ValorComissaoIntermediario"_s,
                                  u"ValorOverIntermediario"_s};
    return c;
}

const QStringList& TDmRegraNotaFiscal::CamposReceitaFornecedorRepresentante()
{
    static const QStringList c = {u"TaxaDU"_s, u"TaxaRAV"_s, u"ValorComissao"_s, u"ValorOver"_s};
    return c;
}

// The card fees are absent because MontarRegra adds them along with TaxaDU and TaxaRAV when
// Automaticos is set.
const QStringList& TDmRegraNotaFiscal::CamposDescontoFornecedorRepresentante()
{
    static const QStringList c = {u"ValorComissaoIntermediario"_s, u"ValorOverIntermediario"_s, u"TotalDesconto"_s};
    return c;
}

TDmRegraNotaFiscal::TDmRegraNotaFiscal(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDRegraNotaFiscal))
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspRegraNotaFiscal"_s);
    TDefinicaoCampo::Criar(*cds, DefinicaoCamposRegraNotaFiscal);
    const auto campo = [this](const char* nome) { return &cds->FieldByName(QString::fromLatin1(nome)); };
    REGRA_NOTA_FISCAL_ID = campo("REGRA_NOTA_FISCAL_ID");
    DESCRICAO = campo("DESCRICAO");
    PRODUTO_ID = campo("PRODUTO_ID");
    PRODUTO_NOME = campo("PRODUTO_NOME");
    FORNECEDOR_ID = campo("FORNECEDOR_ID");
    FORNECEDOR_NOME = campo("FORNECEDOR_NOME");
    EXISTE_REPRESENTANTE = campo("EXISTE_REPRESENTANTE");
    REPRESENTANTE_ID = campo("REPRESENTANTE_ID");
    REPRESENTANTE_NOME = campo("REPRESENTANTE_NOME");
    PAGANTE_ID = campo("PAGANTE_ID");
    PAGANTE_NOME = campo("PAGANTE_NOME");
    REGRA_FORNECEDOR = campo("REGRA_FORNECEDOR");
    FORNECEDOR_TOMADOR_ID = campo("FORNECEDOR_TOMADOR_ID");
    FORNECEDOR_TOMADOR_NOME = campo("FORNECEDOR_TOMADOR_NOME");
    REGRA_REPRESENTANTE = campo("REGRA_REPRESENTANTE");
    REPRESENTANTE_TOMADOR_ID = campo("REPRESENTANTE_TOMADOR_ID");
    REPRESENTANTE_TOMADOR_NOME = campo("REPRESENTANTE_TOMADOR_NOME");
    REGRA_PAGANTE = campo("REGRA_PAGANTE");
    PAGANTE_TOMADOR_ID = campo("PAGANTE_TOMADOR_ID");
    PAGANTE_TOMADOR_NOME = campo("PAGANTE_TOMADOR_NOME");
    CADASTRADO_EM = campo("CADASTRADO_EM");
    CADASTRADO_POR = campo("CADASTRADO_POR");
    CADASTRADO_POR_NOME = campo("CADASTRADO_POR_NOME");
    cds->AddErrorMessage(u"UNQ_REGRA_NOTA_FISCAL"_s, u"Regra já cadastrada."_s);
    cds->CamposLookup() = {DESCRICAO, PRODUTO_NOME, FORNECEDOR_NOME, REPRESENTANTE_NOME, PAGANTE_NOME};
    // Any change of the rows (a fetch, a post, a delete, a filter) outdates the key index; the
    // index is checked again on every hit as well.
    FObservador = cds->addDataObserver([this](TDataEvent Evento, int) {
        // Cursor moves are left out because posicionar moves the cursor itself, and each search
        // would otherwise force a full rebuild.
        if (Evento != TDataEvent::deDataSetScroll && Evento != TDataEvent::deRecordChange)
            FIndiceValido = false;
    });
    SetDataSet(cds);
}

TDmRegraNotaFiscal::~TDmRegraNotaFiscal()
{
    // The callback captures this, so it must be gone before the object is; a negative handle means
    // that none was registered.
    if (FObservador >= 0)
        cds->removeDataObserver(FObservador);
}

void TDmRegraNotaFiscal::Registrar() { GetLookup().Registrar<TDmRegraNotaFiscal>(); }

void TDmRegraNotaFiscal::OpenLookups()
{
    TCustomDM::OpenLookups();
    if (!cds->Active())
        cds->Open();
    TVendaCamposReceitaDesconto::CarregarLista(FCamposReceitaDesconto);
}

bool TDmRegraNotaFiscal::RefreshPersonalizado(const QString& ProviderName)
{
    Q_UNUSED(ProviderName)
    cds->Close();
    cds->Open();
    return true;
}

QString TDmRegraNotaFiscal::chaveLinhaAtual() const
{
    return regraChave(EXISTE_REPRESENTANTE->AsBoolean(), PRODUTO_ID->AsString(), PAGANTE_ID->AsString(),
                      FORNECEDOR_ID->AsString(), REPRESENTANTE_ID->AsString());
}

// Walks the whole dataset once and records the row number of each key, counted from 1. The cursor
// goes back to where it was, and the controls are disabled meanwhile so that bound views don't
// follow the walk.
void TDmRegraNotaFiscal::construirIndice()
{
    FIndice.clear();
    const int posicao = cds->RecNo();
    cds->DisableControls();
    try {
        int linha = 1;
        for (cds->First(); !cds->Eof(); cds->Next(), ++linha) {
            // Rules of the same key: the first in the dataset's order applies.
            const QString chave = chaveLinhaAtual();
            if (!FIndice.contains(chave))
                FIndice.insert(chave, linha);
        }
        if (posicao > 0)
            cds->setRecNo(posicao);
    } catch (...) {
        cds->EnableControls();
        throw;
    }
    cds->EnableControls();
    // Set last, because dataset notices raised during the walk or by EnableControls may have
    // cleared it through the observer.
    FIndiceValido = true;
}

// Moves cds to the row that FIndice gives and then computes the key again there. False for a key
// in the index means that the index no longer fits the rows; by then the cursor has already moved.
bool TDmRegraNotaFiscal::posicionar(const QString& Chave)
{
    const auto it = FIndice.constFind(Chave);
    if (it == FIndice.cend())
        return false;
    cds->setRecNo(it.value());
    return chaveLinhaAtual() == Chave;
}

bool TDmRegraNotaFiscal::LocalizarRegra(const TParametros& Parametros)
{
    if (!cds->Active())
        OpenLookups();
    // Precedes the index test: if ending a pending edit changes the rows, the observer clears
    // FIndiceValido in time for the rebuild below.
    cds->CheckBrowseMode();
    if (!FIndiceValido)
        construirIndice();
    QStringList chaves;
    // Up to 2 × 2 × 2 × 2 = 16 combinations plus the fully open key; with only product and payer
    // given it is 4 + 1.
    chaves.reserve(17);
    // The nesting sets the priority, the innermost value being opened first. For product P, payer
    // G and supplier F without a representative the order is P-G-F, P-G-any, P-any-F, P-any-any,
    // then the same four with any product. Swapping two loops changes which rule wins.
    for (const QString& produto : regraCandidatos(Parametros.Produto))
        for (const QString& pagante : regraCandidatos(Parametros.Pagante))
            for (const QString& fornecedor : regraCandidatos(Parametros.Fornecedor))
                for (const QString& representante : regraCandidatos(Parametros.Representante))
                    chaves.append(regraChave(Parametros.ExisteRepresentante, produto, pagante, fornecedor, representante));
    // At last the rule open in everything, for products with or without a representative.
    chaves.append(regraChave(true, QString(), QString(), QString(), QString()));
    // The second pass runs only after an outdated hit and a rebuild; the bound keeps rows that
    // change yet again from looping forever.
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        bool desatualizado = false;
        for (const QString& chave : std::as_const(chaves)) {
            if (!FIndice.contains(chave))
                continue;
            if (posicionar(chave))
                return true;
            // The rows moved under the index: build it again and search once more.
            desatualizado = true;
            // Going on to the next key instead could pick a less specific rule while the right one
            // sits at another row.
            break;
        }
        if (!desatualizado)
            return false;
        construirIndice();
    }
    return false;
}

// Keeps the configured ids that are both in Permitidos and in the catalogue, in their given order
// and with repeats. The result is Destino itself, so a reference from an earlier call for the same
// list changes with the next one.
const TListaCampos& TDmRegraNotaFiscal::listaCampos(TListaCampos& Destino, const QStringList& CamposConfigurados,
                                                    const QStringList& Permitidos)
{
    Q_ASSERT_X(cds->Active(), "TDmRegraNotaFiscal", "the rules must be open");
    // Q_ASSERT_X compiles to nothing in release builds, so this check upholds the precondition
    // there.
    if (!cds->Active())
        throw EAssertionFailed(u"TDmRegraNotaFiscal: as regras não estão abertas."_s);
    if (FCamposReceitaDesconto.isEmpty())
        TVendaCamposReceitaDesconto::CarregarLista(FCamposReceitaDesconto);
    Destino.clear();
    for (const QString& id : CamposConfigurados) {
        const QString campo = id.trimmed();
        if (!Permitidos.contains(campo))
            continue;
        const TCampo c = TVendaCamposReceitaDesconto::LocalizarCampo(FCamposReceitaDesconto, campo);
        if (!c.ID.isEmpty())
            Destino.append(c);
    }
    return Destino;
}

const TListaCampos& TDmRegraNotaFiscal::ListaCamposReceita(const QStringList& CamposConfigurados)
{
    return listaCampos(FCamposReceita, CamposConfigurados, CamposReceitaNotaFiscal());
}

const TListaCampos& TDmRegraNotaFiscal::ListaCamposDesconto(const QStringList& CamposConfigurados)
{
    return listaCampos(FCamposDesconto, CamposConfigurados, CamposDescontoNotaFiscal());
}

// Sorting and removing duplicates makes the text independent of the order of choice. With
// Automaticos, revenues TaxaRAV and TaxaDU plus deduction TaxaCCDU become
// "TaxaCCDU;TaxaCCRAV;TaxaDU;TaxaRAV": TaxaCCDU is added a second time and removeDuplicates drops
// it.
QString TDmRegraNotaFiscal::MontarRegra(const QStringList& Receitas, const QStringList& Descontos, bool Automaticos)
{
    QStringList campos;
    for (const QString& c : Receitas + Descontos)
        if (!c.trimmed().isEmpty())
            campos.append(c.trimmed());
    if (Automaticos) {
        // What the agency pays the card operator on a fee goes with that fee.
        if (campos.contains(u"TaxaDU"_s))
            campos.append(u"TaxaCCDU"_s);
        if (campos.contains(u"TaxaRAV"_s))
            campos.append(u"TaxaCCRAV"_s);
    }
    campos.sort();
    campos.removeDuplicates();
    return campos.join(u';');
}
