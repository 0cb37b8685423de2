/*
 * Matches the people of an outside sale (payer, passengers, suppliers and representatives) to
 * registered persons and stores their ids in the sale. CarregarPessoas comes first: it loads the
 * known links and the persons with the sale's CPFs and CNPJs into maps, registers missing
 * suppliers and representatives, and fills in every match it can find. The caller's events then
 * let the user choose the payer and passengers. New links go through vincular, which keeps the
 * in-memory map in step with the data client, and Gravar is called once after each batch.
 */
#include "imports/VincularPessoas.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "imports/DmPessoaIntegracaoDataClient.h"
#include "imports/FornecedorRepresentante.h"
#include "imports/VendaVO.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/FornecedorDataClient.h"
#include "registers/PessoaDataClient.h"
#include "registers/PessoaLookupDataClient.h"
#include "registers/ProdutoConsts.h"
#include "sales/PassageiroVendaDataClient.h"

#include <QSet>
#include <QStringList>

#include <vector>

using namespace Qt::StringLiterals;
using namespace Importacao;

namespace {

// Both sides of the airline comparison pass through here, so " g3" in the sale meets "G3" in the
// register.
QString chaveCodigoCia(const QString& Codigo) { return Codigo.trimmed().toUpper(); }

bool aereo(const TProduto& Produto) { return Produto.IDSistema == QLatin1String(ProdutoConsts::PassagemAerea); }

template<class F>
void paraCadaPassageiro(TVendaVO& Venda, F&& Proc)
{
    for (const std::unique_ptr<TProduto>& produto : Venda.Produtos)
        for (const std::unique_ptr<TPassageiroProduto>& passageiro : produto->Passageiros)
            Proc(*passageiro);
}

} // namespace

// The sale is held by reference, since it cannot be copied, and is modified in place; it must
// outlive this object.
TVincularPessoas::TVincularPessoas(TVendaVO& Venda, TEventosVincularPessoas Eventos)
    : FVenda(Venda), FEventos(std::move(Eventos))
{
    FPassageiros.reset(TCustomDM::Criar<TDmPassageiroVenda>());
    // The list holds passengers before any product line exists, so its rows are posted without
    // that id.
    FPassageiros->VENDAS_PRODUTOS_ID->setRequired(false);
    FPassageiros->cds->OpenEmpty();
    FPessoaIntegracao.reset(TCustomDM::Criar<TDmPessoaIntegracaoDataClient>());
    FPessoasCPF_CNPJ.reset(TCustomDM::Criar<TDmPessoaLookupClient>());
    FProdutoAereo.reset(TCustomDM::Criar<TDmProduto>());
    // The air ticket's suppliers, in one fetch: what the airline codes are matched against.
    TDmFornecedorClient& fornecedores = *FProdutoAereo->Fornecedor();
    fornecedores.cdsFornecedor->AddCondition(fornecedores.PRODUTO_ID, qcEqual,
                                             QString::fromLatin1(ProdutoConsts::PassagemAerea));
    fornecedores.cdsFornecedor->Open();
    // Suppliers without a code are left out, and when two share a code the first one read is kept.
    TDataSetHelper::ForEach(*fornecedores.cdsFornecedor, [&] {
        const QString codigo = chaveCodigoCia(fornecedores.CODIGO_CIA_AEREA->AsString());
        if (!codigo.isEmpty() && !FPorCodigoCiaAerea.contains(codigo))
            FPorCodigoCiaAerea.insert(codigo, fornecedores.FORNECEDOR_ID->AsString());
    });
}

TVincularPessoas::~TVincularPessoas() = default;


// The key that decides whether two names are the same passenger; accents are removed so that
// "José" and "Jose" meet.
QString TVincularPessoas::chaveNome(const QString& Nome) { return TStringUtils::RemoverAcentos(Nome); }

QString TVincularPessoas::vinculado(const QString& IntegracaoPessoaID) const
{
    return IntegracaoPessoaID.isEmpty() ? QString() : FVinculos.value(IntegracaoPessoaID);
}

// Passes a link to the data client and remembers it for later lookups. An empty person or outside
// id is passed on too but does not enter the map. Callers must call Gravar afterwards, as those
// here do once per batch.
void TVincularPessoas::vincular(const QString& PessoaID, const QString& IntegracaoPessoaID)
{
    // A link that already says so needs no search of the loaded links.
    if (!PessoaID.isEmpty() && FVinculos.value(IntegracaoPessoaID) == PessoaID)
        return;
    FPessoaIntegracao->Vincular(PessoaID, IntegracaoPessoaID);
    if (!PessoaID.isEmpty() && !IntegracaoPessoaID.isEmpty())
        FVinculos.insert(IntegracaoPessoaID, PessoaID);
}

// --- loading ------------------------------------------------------------------------------------

void TVincularPessoas::CarregarPessoas()
{
    // The order matters: registering suppliers consults both the links and the CNPJ map, and the
    // last two steps rely on the links that registering has added. The payer is only filled in
    // when the caller has not set it already.
    abrirPessoasIntegracao();
    abrirPessoasCPF_CNPJ();
    cadastrarFornecedores();
    if (FVenda.Pagante.PessoaID.isEmpty())
        FVenda.Pagante.PessoaID = vinculado(FVenda.Pagante.Identificador);
    carregarFornecedoresJaVinculados();
    carregarPassageirosJaVinculados();
}

void TVincularPessoas::abrirPessoasIntegracao()
{
    TDmPessoaIntegracaoDataClient& links = *FPessoaIntegracao;
    // Each outside id once: a passenger of many products would repeat it in the query.
    QSet<QString> vistos;
    const auto adicionar = [&](const QString& id) {
        if (!id.isEmpty() && !vistos.contains(id)) {
            vistos.insert(id);
            links.Adicionar(id);
        }
    };
    adicionar(FVenda.Pagante.Identificador);
    paraCadaPassageiro(FVenda, [&](const TPassageiroProduto& p) { adicionar(p.Identificador); });
    for (const std::unique_ptr<TProduto>& produto : FVenda.Produtos) {
        adicionar(produto->Fornecedor.Identificador);
        adicionar(produto->Fornecedor.Representante.Identificador);
    }
    // The ids must be collected before this call, and the map is rebuilt from the rows it brings,
    // so a repeated load leaves no old entries behind.
    links.Abrir(FVenda.IntegracaoID);
    FVinculos.clear();
    TDataSetHelper::ForEach(*links.cds, [&] {
        FVinculos.insert(links.INTEGRACAO_PESSOA_ID->AsString(), links.PESSOA_ID->AsString());
    });
}

void TVincularPessoas::abrirPessoasCPF_CNPJ()
{
    // Collects each distinct CPF and CNPJ of the sale, fetches their owners in one go and indexes
    // them by document.
    QStringList cpfs, cnpjs;
    QSet<QString> vistos;
    const auto adicionar = [&vistos](QStringList& lista, const QString& valor) {
        if (!valor.isEmpty() && !vistos.contains(valor)) {
            vistos.insert(valor);
            lista << valor;
        }
    };
    paraCadaPassageiro(FVenda, [&](const TPassageiroProduto& p) { adicionar(cpfs, p.CPF); });
    // A representative is a registered person too: without its own CNPJ here, one registered
    // before any link would be registered again and refused as a duplicate.
    vistos.clear();
    for (const std::unique_ptr<TProduto>& produto : FVenda.Produtos)
        for (const QString& cnpj : {produto->Fornecedor.CNPJ, produto->Fornecedor.Representante.CNPJ})
            adicionar(cnpjs, cnpj);
    FPorCPF.clear();
    FPorCNPJ.clear();
    // Remembers whether there was a document to search for. Without one the query is skipped and
    // both maps stay empty.
    FPessoasCarregadas = !cpfs.isEmpty() || !cnpjs.isEmpty();
    if (!FPessoasCarregadas)
        return;
    TDmPessoaLookupClient& pessoas = *FPessoasCPF_CNPJ;
    pessoas.AbrirPorCPFCNPJ(cpfs, cnpjs);
    // A person with both documents is entered in both maps.
    TDataSetHelper::ForEach(*pessoas.cds, [&] {
        if (!pessoas.CPF->AsString().isEmpty())
            FPorCPF.insert(pessoas.CPF->AsString(), pessoas.PESSOA_ID->AsString());
        if (!pessoas.CNPJ->AsString().isEmpty())
            FPorCNPJ.insert(pessoas.CNPJ->AsString(), pessoas.PESSOA_ID->AsString());
    });
}

// Looks for each supplier by link, then by CNPJ, and registers a new person only when both fail
// and a name is given. A match made here by link or CNPJ only prevents a second registration; the
// sale's field is filled in later by carregarFornecedoresJaVinculados.
void TVincularPessoas::cadastrarFornecedores()
{
    for (int i = 0; i < int(FVenda.Produtos.size()); ++i) {
        // In this kind of integration the supplier is the integration's own person, so neither
        // supplier nor representative is registered.
        if (FVenda.PessoaIntegracao.Tipo == TTipoIntegracao::tpFornecedor)
            continue;
        TFornecedorProduto& fornecedor = FVenda.Produtos[size_t(i)]->Fornecedor;
        if (fornecedor.Identificador.trimmed().isEmpty())
            continue;
        QString pessoa = vinculado(fornecedor.Identificador);
        if (pessoa.isEmpty() && !fornecedor.CNPJ.isEmpty() && FPessoasCarregadas)
            pessoa = FPorCNPJ.value(fornecedor.CNPJ);
        if (pessoa.isEmpty() && !fornecedor.Nome.trimmed().isEmpty()) {
            pessoa = TFornecedorRepresentante::NovoFornecedor(fornecedor);
            fornecedor.PessoaID = pessoa;
            // Linked at once, not after the loop: if two products name supplier "77", the first
            // registers it and the second finds the link instead of registering it again.
            vincular(pessoa, fornecedor.Identificador);
        }
        // A representative is handled only when its supplier is known, whether found or just
        // registered.
        if (!pessoa.isEmpty())
            cadastrarRepresentante(i);
    }
    FPessoaIntegracao->Gravar();
}

void TVincularPessoas::cadastrarRepresentante(int Produto)
{
    TRepresentanteProduto& representante = FVenda.Produtos[size_t(Produto)]->Fornecedor.Representante;
    // One that is already linked is left alone here; carregarFornecedoresJaVinculados takes its
    // person from the link.
    if (representante.Identificador.isEmpty() || !vinculado(representante.Identificador).isEmpty())
        return;
    // A representative with an id but no name stands for the integration's own person. It is
    // assigned without a link, unlike the two cases below.
    if (FVenda.PessoaIntegracao.Tipo == TTipoIntegracao::tpRepresentanteVendas && representante.Nome.isEmpty()) {
        representante.PessoaID = FVenda.PessoaIntegracao.ID;
    } else if (const QString registrado = representanteRegistrado(representante); !registrado.isEmpty()) {
        representante.PessoaID = registrado;
        vincular(registrado, representante.Identificador);
    } else if (!representante.Nome.trimmed().isEmpty()) {
        representante.PessoaID = TFornecedorRepresentante::NovoRepresentante(representante);
        vincular(representante.PessoaID, representante.Identificador);
    }
}

// Knows only persons fetched by abrirPessoasCPF_CNPJ. One registered during this run is found
// through its link instead.
QString TVincularPessoas::representanteRegistrado(const TRepresentanteProduto& Representante) const
{
    return Representante.CNPJ.isEmpty() || !FPessoasCarregadas ? QString() : FPorCNPJ.value(Representante.CNPJ);
}

// Fills in suppliers by falling priority: airline code, CNPJ, then the integration's person or a
// link. The passes after the first touch only empty fields, so on a repeated run a supplier
// already set outside air tickets keeps its person.
void TVincularPessoas::carregarFornecedoresJaVinculados()
{
    // An airline's own code beats any link.
    for (const std::unique_ptr<TProduto>& produto : FVenda.Produtos)
        if (aereo(*produto)) {
            const QString codigo = chaveCodigoCia(produto->Fornecedor.Identificador);
            // Assigned even when the code is unknown, which clears an earlier value; the passes
            // below then look for the supplier by CNPJ and by link.
            produto->Fornecedor.PessoaID = codigo.isEmpty() ? QString() : FPorCodigoCiaAerea.value(codigo);
        }
    for (const std::unique_ptr<TProduto>& produto : FVenda.Produtos) {
        TFornecedorProduto& f = produto->Fornecedor;
        if (!f.CNPJ.isEmpty() && f.PessoaID.isEmpty())
            f.PessoaID = FPorCNPJ.value(f.CNPJ);
    }
    const TTipoIntegracao tipo = FVenda.PessoaIntegracao.Tipo;
    for (const std::unique_ptr<TProduto>& produto : FVenda.Produtos) {
        TFornecedorProduto& f = produto->Fornecedor;
        // When the integration belongs to a supplier, that person fills every supplier still open
        // and links are not consulted.
        if (f.PessoaID.isEmpty())
            f.PessoaID = tipo == TTipoIntegracao::tpFornecedor ? FVenda.PessoaIntegracao.ID : vinculado(f.Identificador);
        TRepresentanteProduto& r = f.Representante;
        // With no outside id, the representative is the integration's person if the integration
        // belongs to a sales representative. With an id, the link decides, and the CNPJ is the
        // last resort.
        if (r.PessoaID.isEmpty())
            r.PessoaID = tipo == TTipoIntegracao::tpRepresentanteVendas && r.Identificador.isEmpty()
                             ? FVenda.PessoaIntegracao.ID
                             : vinculado(r.Identificador);
        if (r.PessoaID.isEmpty())
            r.PessoaID = representanteRegistrado(r);
    }
}

// A CPF in the sale outranks a link, as it identifies the person directly. The link serves
// passengers without a CPF and those whose CPF is not registered.
void TVincularPessoas::carregarPassageirosJaVinculados()
{
    paraCadaPassageiro(FVenda, [&](TPassageiroProduto& p) {
        if (!p.CPF.isEmpty())
            p.PessoaID = FPorCPF.value(p.CPF);
        if (p.PessoaID.isEmpty())
            p.PessoaID = vinculado(p.Identificador);
    });
}

// --- the user's part ----------------------------------------------------------------------------

bool TVincularPessoas::VincularPagante(const QString& PaganteID)
{
    TPessoaImportacao& pagante = FVenda.Pagante;
    // A payer given by the caller is taken without asking the user and without creating a link.
    if (!PaganteID.isEmpty()) {
        pagante.PessoaID = PaganteID;
        return true;
    }
    // The user sees the person found so far as the starting choice. Cancelling returns false and
    // leaves both sale and links as they were.
    const TPessoaSelecao escolha = FEventos.OnVincularPagante(pagante.PessoaID);
    if (!escolha.Selecionada)
        return false;
    pagante.PessoaID = escolha.ID;
    vincular(escolha.ID, pagante.Identificador);
    FPessoaIntegracao->Gravar();
    return true;
}

// Offers the user one row per distinct passenger name, then copies the confirmed rows back to
// every passenger of that name. Someone on both the flight and the hotel is thus shown once but
// updated in both products.
bool TVincularPessoas::VincularPassageiros()
{
    TDmPassageiroVenda& lista = *FPassageiros;
    TQueryDataSet& ds = *lista.cds;
    TField& cpf = ds.FieldByName(u"CPF"_s);
    // The name key of each passenger, in the order of the products, taken once for both passes.
    std::vector<QString> chaves;
    paraCadaPassageiro(FVenda, [&](const TPassageiroProduto& p) { chaves.push_back(chaveNome(p.Nome)); });
    {
        // Passengers not matched yet must be posted without a person. The earlier setting comes
        // back on both the normal and the exception path, before the user gets the list.
        const bool antes = lista.PermitirPassageiroSemPessoa;
        lista.PermitirPassageiroSemPessoa = true;
        ds.DisableControls();
        try {
            QSet<QString> nomes;
            // Rows left from an earlier call count as present, also those hidden by a filter, so
            // calling again adds no duplicates.
            TDataSetHelper::ForEachSemFiltro(ds, [&] { nomes.insert(chaveNome(lista.NOME_EMISSAO->AsString())); });
            size_t i = 0;
            paraCadaPassageiro(FVenda, [&](const TPassageiroProduto& p) {
                // The index advances before the early return below; otherwise one skipped
                // duplicate would shift the keys of all later passengers.
                const QString& chave = chaves[i++];
                if (nomes.contains(chave))
                    return;
                nomes.insert(chave);
                ds.Append();
                lista.NOME_EMISSAO->setAsString(p.Nome);
                // The person as found: its register is read again only when the user changes it.
                TDataSetHelper::DefinirValorSemEventos({lista.PESSOA_ID},
                                                       p.PessoaID.isEmpty() ? QVariant() : QVariant(p.PessoaID));
                cpf.setAsString(p.CPF);
                ds.Post();
            });
        } catch (...) {
            ds.EnableControls();
            lista.PermitirPassageiroSemPessoa = antes;
            throw;
        }
        ds.EnableControls();
        lista.PermitirPassageiroSemPessoa = antes;
    }
    // On false the sale and its links stay unchanged, though the rows remain in the list.
    if (!FEventos.OnVincularPassageiros(lista))
        return false;

    struct TLinha
    {
        QString Nome, PessoaID;
    };
    QHash<QString, TLinha> linhas;
    TDataSetHelper::ForEachSemFiltro(ds, [&] {
        const QString chave = chaveNome(lista.NOME_EMISSAO->AsString());
        // If two rows end up with the same key, the first one supplies name and person.
        if (!linhas.contains(chave))
            linhas.insert(chave, {lista.NOME_EMISSAO->AsString(), lista.PESSOA_ID->AsString()});
    });
    size_t i = 0;
    paraCadaPassageiro(FVenda, [&](TPassageiroProduto& p) {
        // Looks up the key taken before the user's edits, in the same product order. A passenger
        // whose key is no longer in the list keeps its name and person.
        const auto it = linhas.constFind(chaves[i++]);
        if (it == linhas.constEnd())
            return;
        p.Nome = it->Nome;
        p.PessoaID = it->PessoaID;
        vincular(p.PessoaID, p.Identificador);
    });
    FPessoaIntegracao->Gravar();
    // Runs last, because it needs the persons that the user has just confirmed.
    atualizarPessoas();
    return true;
}

// A registered person without CPF takes the one the outside sale gives. A person found by its CPF
// has one; the others are read in one fetch and only those without CPF are written.
void TVincularPessoas::atualizarPessoas()
{
    // Maps each candidate person to the CPF it would receive. Persons already found by CPF are
    // excluded, and the first CPF seen for a person wins. It is reduced to digits, so
    // "111.222.333-44" becomes "11122233344".
    QHash<QString, QString> cpfPorPessoa;
    QSet<QString> comCPF;
    for (auto it = FPorCPF.cbegin(); it != FPorCPF.cend(); ++it)
        comCPF.insert(it.value());
    paraCadaPassageiro(FVenda, [&](const TPassageiroProduto& p) {
        if (!p.CPF.trimmed().isEmpty() && !p.PessoaID.isEmpty() && !comCPF.contains(p.PessoaID) &&
            !cpfPorPessoa.contains(p.PessoaID))
            cpfPorPessoa.insert(p.PessoaID, TStringUtils::SomenteNumeros(p.CPF));
    });
    if (cpfPorPessoa.isEmpty())
        return;
    std::unique_ptr<TDmPessoaLookupClient> pessoas(TCustomDM::Criar<TDmPessoaLookupClient>());
    pessoas->cds->AddCondition(pessoas->PESSOA_ID, QStringList(cpfPorPessoa.keyBegin(), cpfPorPessoa.keyEnd()));
    pessoas->cds->Open();
    // The ids are gathered first, and each person is then opened and saved in its own data module.
    QStringList semCPF;
    TDataSetHelper::ForEach(*pessoas->cds, [&] {
        if (pessoas->CPF->AsString().trimmed().isEmpty())
            semCPF << pessoas->PESSOA_ID->AsString();
    });
    for (const QString& id : semCPF) {
        std::unique_ptr<TDmPessoaClient> pessoa(TCustomDM::Criar<TDmPessoaClient>());
        pessoa->cdsPessoa->GetRecordByPK(id);
        pessoa->cdsPessoa->Edit();
        pessoa->CPF->setAsString(cpfPorPessoa.value(id));
        pessoa->cdsPessoa->Post();
        // Zero tolerated errors: a refused save raises the reconcile message and ends the loop, so
        // the remaining persons are not written.
        if (pessoa->cdsPessoa->ApplyUpdates(0) > 0)
            throw EValidationError(pessoa->cdsPessoa->ReconcileMessage());
    }
}

// Saves one link chosen by the user and then matches again, so that every product still lacking a
// supplier or representative with this outside id gets the person, not just the one being edited.
void TVincularPessoas::VincularFornecedorRepresentante(const QString& PessoaID, const QString& IntegracaoPessoaID)
{
    vincular(PessoaID, IntegracaoPessoaID);
    FPessoaIntegracao->Gravar();
    carregarFornecedoresJaVinculados();
}
