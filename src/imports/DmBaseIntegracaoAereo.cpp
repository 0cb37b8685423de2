/*
 * Marks found bookings whose locator the sales already hold, and completes the current sale line
 * with its supplier's representative and its destination. MarcarRegistrosJaImportados fetches the
 * stored locators with one query, groups their issue dates in FLocalizadores and then has
 * AtualizarStatusRegistro judge the found rows against that map, so the map must be filled before
 * the rows are walked. VincularFornecedorRepresentante and PreencherDestino write to the current
 * row of the sale's product dataset and leave it in edit state; posting is up to the caller.
 */
#include "imports/DmBaseIntegracaoAereo.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "imports/TrechoDestino.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/FornecedorDataClient.h"
#include "registers/ProdutoConsts.h"
#include "registers/RepresentanteDataClient.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/TrechoAereoDataClient.h"

#include <memory>

using namespace Qt::StringLiterals;

TDmBaseIntegracaoAereo::TDmBaseIntegracaoAereo(QObject* owner) : TDmBaseIntegracao(owner)
{
    cdsLocalizadores = AddDataSet(u"cdsLocalizadores"_s);
    cdsLocalizadores->setProviderName(u"dspLocalizadores"_s);
    LocalizadoresLOCALIZADOR = cdsLocalizadores->CreateField(u"LOCALIZADOR"_s, TFieldType::ftString, 40);
    LocalizadoresDATA_EMISSAO = cdsLocalizadores->CreateField(u"DATA_EMISSAO"_s, TFieldType::ftDate);
    LocalizadoresDATA_EMISSAO->setRequired(true);
    cdsLocalizadores->Params().CreateParam(TFieldType::ftFixedChar, u"PEMPRESA_ID"_s, TParamType::ptInput);
    // Only the sale's own company's lines count as already sold.
    cdsLocalizadores->BeforeOpen = [this](TDataSet&) {
        // Read at each open, so Venda may be assigned after construction; without a sale the
        // parameter is an empty text.
        cdsLocalizadores->Params().ParamByName(u"PEMPRESA_ID"_s).Value =
            Venda ? Venda->EMPRESA_ID->AsString() : QString();
    };
}

QString TDmBaseIntegracaoAereo::ObterProdutoID() { return QString::fromLatin1(ProdutoConsts::PassagemAerea); }

TField* TDmBaseIntegracaoAereo::ObterCampoDocumento() { return VendasDocumento; }

void TDmBaseIntegracaoAereo::MarcarRegistrosJaImportados()
{
    TDmBaseIntegracao::MarcarRegistrosJaImportados();
    // With no found rows there is nothing to match: the query is not run and FLocalizadores keeps
    // the previous list's content.
    if (cdsVendas->IsEmpty())
        return;
    cdsLocalizadores->Close();
    cdsLocalizadores->ClearConditions();
    cdsLocalizadores->AddCondition(LocalizadoresLOCALIZADOR, TDataSetHelper::ValoresCampo(*cdsVendas, *ObterCampoDocumento()),
                                   true);
    cdsLocalizadores->Open();
    FLocalizadores.clear();
    cdsLocalizadores->ExecutarSemFiltro([&] {
        // Dates are appended, not replaced: a locator sold on several lines keeps one entry per
        // line, and AtualizarStatusRegistro relies on that count.
        TDataSetHelper::ForEach(*cdsLocalizadores,
                                [&] { FLocalizadores[LocalizadoresLOCALIZADOR->AsString()].append(LocalizadoresDATA_EMISSAO->AsDate()); });
    });
    TDataSetHelper::ForEach(*cdsVendas, [this] { AtualizarStatusRegistro(); });
}

void TDmBaseIntegracaoAereo::AtualizarStatusRegistro()
{
    const QString localizador = ObterCampoDocumento()->AsString();
    const QDate data = VendasData->AsDate();
    const QList<QDate> datas = FLocalizadores.value(localizador);
    const qsizetype linhas = datas.size();
    const bool mesmaData = datas.contains(data);
    // An unknown locator leaves the row's status untouched instead of writing 0.
    if (linhas == 0)
        return;
    // With one stored line of 10 May, a booking of 10 May gets 1 and one of 12 May gets 2. With
    // stored lines of 10 and 12 May, a booking of 12 May gets 3 and one of 20 May gets 2.
    if (linhas == 1)
        AtualizarStatus(mesmaData ? 1 : 2);
    else
        AtualizarStatus(mesmaData ? 3 : 2);
}

void TDmBaseIntegracaoAereo::VincularFornecedorRepresentante()
{
    TDmBaseIntegracao::VincularFornecedorRepresentante();
    TField& fornecimento = CampoProduto("FORNECIMENTO_ID");
    if (fornecimento.IsNull() || PessoaID.isEmpty())
        return;
    TField& representanteLinha = CampoProduto("REPRESENTANTE_ID");
    // A representative already on the line is kept; the configured person only fills a blank.
    const QString representante = representanteLinha.IsNull() ? PessoaID : representanteLinha.AsString();
    {
        // A separate supplier module limited to the line's supplier, destroyed at the end of this
        // block, so the sale's own lookup is not moved by it.
        std::unique_ptr<TDmFornecedorClient> fornecedor(TCustomDM::Criar<TDmFornecedorClient>());
        fornecedor->cdsFornecedor->AddCondition(fornecedor->FORNECIMENTO_ID, qcEqual, fornecimento.AsString());
        fornecedor->cdsFornecedor->Open();
        fornecedor->SetOnValidarEdicaoProduto([] {});
        fornecedor->AdicionarRepresentante(PessoaID);
        // Added only when different, so the same person is not passed twice.
        if (representante != PessoaID)
            fornecedor->AdicionarRepresentante(representante);
    }
    TDmProduto* produtos = Venda->ProdutoLookup();
    TDmFornecedorClient& fornecedores = *produtos->Fornecedor();
    // The sale's own lookup gets the supplier's representatives before the line is given one
    // below; a closed lookup, or one without this supplier, is left as it is.
    if (fornecedores.cdsFornecedor->Active() &&
        fornecedores.cdsFornecedor->Locate(u"FORNECIMENTO_ID"_s, fornecimento.AsString()))
        fornecedores.cdsFornecedor->FetchAllDetails({fornecedores.Representante()->cdsRepresentante}, true);
    TQueryDataSet& linhas = *Venda->cdsVendasProdutos;
    // Only a browsing dataset is switched: a line being inserted or edited keeps its state and its
    // pending values.
    if (linhas.State() == TDataSetState::dsBrowse)
        linhas.Edit();
    representanteLinha.setAsString(representante);
}

void TDmBaseIntegracaoAereo::PreencherDestino()
{
    TQueryDataSet& linhas = *Venda->cdsVendasProdutos;
    if (linhas.State() == TDataSetState::dsBrowse)
        linhas.Edit();
    TField& destino = CampoProduto("DESTINO");
    // The default comes first and only an international leg overwrites it, so a sale without legs
    // stays "Nacional".
    destino.setAsString(u"Nacional"_s);
    TQueryDataSet& trechos = *Venda->TrechoAereo()->cds;
    TField& origem = trechos.FieldByName(u"ORIGEM"_s);
    TField& chegada = trechos.FieldByName(u"DESTINO"_s);
    TDataSetHelper::ForEach(trechos, [&](bool& parar) {
        // Either end is enough: a homeward leg counts through its origin. The first such leg
        // settles the answer and ends the walk.
        if (TTrechoDestino::ObterDestino(chegada.AsString()) == u"Internacional"_s ||
            TTrechoDestino::ObterDestino(origem.AsString()) == u"Internacional"_s) {
            destino.setAsString(u"Internacional"_s);
            parar = true;
        }
    });
}
