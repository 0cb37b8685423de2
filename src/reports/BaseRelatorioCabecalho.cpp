/*
 * Merges a descendant's JSON layout with the shared page header and footer, and feeds the three
 * datasets that header reads. The constructor creates those datasets and their aliases; loading
 * the layout joins the two JSON trees in memory and hands the result to the report as text. When
 * an action runs, ConfigurarDados binds the user and the descendant binds the company through
 * DefinirEmpresa, which also records whether there is a picture. ReportBeforePrint depends on that
 * order: it refuses to go on while the company is unbound, then shows or hides the logo.
 */
#include "reports/BaseRelatorioCabecalho.h"

#include "data/AppRegistry.h"
#include "data/ParamManager.h"
#include "platform/RelatorioBanda.h"
#include "platform/RelatorioErro.h"
#include "platform/RelatorioLayout.h"
#include "reports/DadosRelatorioIntf.h"

#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

const QString LayoutCabecalho = u":/relatorios/BaseRelatorioCabecalho.json"_s;

json lerLayout(const QString& arquivo)
{
    // An unopened file and malformed JSON both surface as ERelatorioErro, so callers handle one
    // exception type for a bad layout.
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ERelatorioErro(u"Layout de relatório \"%1\" não encontrado."_s.arg(arquivo));
    const QByteArray texto = f.readAll();
    try {
        return json::parse(texto.constData(), texto.constData() + texto.size());
    } catch (const json::parse_error& e) {
        throw ERelatorioErro(u"Layout de relatório \"%1\" inválido: %2"_s.arg(QFileInfo(arquivo).fileName(),
                                                                              QString::fromUtf8(e.what())));
    }
}

bool temBanda(const json& bandas, const json& banda)
{
    // A band without "nome" reads as an empty name, so two unnamed bands count as the same band.
    for (const json& b : bandas)
        if (b.value("nome", std::string()) == banda.value("nome", std::string()))
            return true;
    return false;
}

// The descendant's first page gets the header's paper, margins and the bands it does not
// replace by name: the page header before its bands, the others after them.
json juntarCabecalho(const json& cabecalho, json descendente)
{
    // With no first page to merge into, the header's layout is returned alone and nothing of the
    // descendant's is kept.
    if (!descendente.contains("paginas") || !descendente["paginas"].is_array() || descendente["paginas"].empty())
        return cabecalho;
    // The const operator[] does not check for a missing key, so the header layout must have a
    // first page with "bandas".
    const json& paginaBase = cabecalho["paginas"][0];
    json& pagina = descendente["paginas"][0];
    // Each setting is taken whole: a descendant that gives "margens" gets no missing side filled
    // in from the header.
    for (const char* chave : {"papel", "orientacao", "margens"})
        if (!pagina.contains(chave) && paginaBase.contains(chave))
            pagina[chave] = paginaBase[chave];
    json bandas = json::array();
    // For example, a header with "Cabecalho" and "Rodape" joined to a page with "Titulo" and its
    // own "Rodape" gives "Cabecalho", "Titulo" and the descendant's "Rodape".
    const json proprias = pagina.value("bandas", json::array());
    for (const json& b : paginaBase["bandas"])
        if (b.value("tipo", std::string()) == "cabecalhoPagina" && !temBanda(proprias, b))
            bandas.push_back(b);
    for (const json& b : proprias)
        bandas.push_back(b);
    for (const json& b : paginaBase["bandas"])
        if (b.value("tipo", std::string()) != "cabecalhoPagina" && !temBanda(proprias, b))
            bandas.push_back(b);
    pagina["bandas"] = std::move(bandas);
    if (!descendente.contains("fonte") && cabecalho.contains("fonte"))
        descendente["fonte"] = cabecalho["fonte"];
    return descendente;
}

} // namespace

TDmBaseRelatorioCabecalho::TDmBaseRelatorioCabecalho(QObject* owner) : TCustomDmReport(owner)
{
    frxEmpresa = AdicionarDataSetRelatorio(u"Empresa"_s);
    ApenasRegistroAtual(frxEmpresa);
    const std::pair<const char16_t*, const char16_t*> aliases[] = {
        {u"NOME", u"Nome"}, {u"RAZAO_SOCIAL", u"Razão social"}, {u"ENDERECO", u"Endereço"}, {u"NUMERO", u"Número"},
        {u"COMPLEMENTO", u"Complemento"}, {u"BAIRRO", u"Bairro"}, {u"CEP", u"CEP"}, {u"EMAIL", u"Email"},
        {u"CNPJ", u"CNPJ"}, {u"IE", u"IE"}, {u"INSCRICAO_MUNICIPAL", u"Inscrição Municipal"},
        {u"TELEFONE", u"Telefone"}, {u"TELEFONE_CELULAR", u"Telefone_Celular"}, {u"WEBSITE", u"Website"},
        {u"CIDADE_NOME", u"Cidade"}, {u"CIDADE_UF", u"UF"}};
    for (const auto& [campo, alias] : aliases)
        frxEmpresa->DefinirAlias(QString::fromUtf16(campo), QString::fromUtf16(alias));

    frxLogotipo = AdicionarDataSetRelatorio(u"Logotipo"_s);
    ApenasRegistroAtual(frxLogotipo);
    frxLogotipo->DefinirAlias(u"PESSOA_ID"_s, QString());
    frxLogotipo->DefinirAlias(u"IMAGEM"_s, u"Imagem"_s);

    frxUsuario = AdicionarDataSetRelatorio(u"Usuario"_s);
    ApenasRegistroAtual(frxUsuario);
    frxUsuario->DefinirAlias(u"USUARIO_ID"_s, QString());
    frxUsuario->DefinirAlias(u"NOME"_s, u"Nome"_s);
    frxUsuario->DefinirAlias(u"EMAIL"_s, u"E-mail"_s);
}

void TDmBaseRelatorioCabecalho::ApenasRegistroAtual(TRelatorioDataSet* DataSet)
{
    // Both ends must be set: the registers' datasets are shared and merely positioned on the
    // wanted record, so a wider range could reach other companies or users.
    DataSet->RangeInicio = TRelatorioDataSet::Inicio::Atual;
    DataSet->RangeFim = TRelatorioDataSet::Fim::Atual;
}

ICadastrosRelatorio& TDmBaseRelatorioCabecalho::Cadastros()
{
    return *TAppRegistry::Instance().Get<ICadastrosRelatorio>();
}

QString TDmBaseRelatorioCabecalho::LayoutPadrao() const { return LayoutCabecalho; }

void TDmBaseRelatorioCabecalho::CarregarLayoutPadrao(const QString& Layout)
{
    // An empty name stands for the header layout itself, which has nothing to be merged with.
    if (Layout.isEmpty() || Layout == LayoutCabecalho) {
        TCustomDmReport::CarregarLayoutPadrao(LayoutCabecalho);
        return;
    }
    const std::string texto = juntarCabecalho(lerLayout(LayoutCabecalho), lerLayout(Layout)).dump();
    TRelatorioLayout::CarregarDeTexto(Report(), QByteArray::fromStdString(texto), QFileInfo(Layout).fileName());
}

void TDmBaseRelatorioCabecalho::ConfigurarDados()
{
    TCustomDmReport::ConfigurarDados();
    // Looked up again on each action, because the shared users dataset may have been moved since
    // the last one. An override must call this method or "Usuario" stays unbound.
    frxUsuario->setDataSet(Cadastros().Usuario(GetParamManager().UserID().toString()));
}

void TDmBaseRelatorioCabecalho::DefinirEmpresa(const QString& EmpresaID)
{
    FEmpresaID = EmpresaID;
    const TEmpresaRelatorio empresa = Cadastros().Empresa(EmpresaID);
    // These datasets serve every caller, so the binding holds for one action only; calling this
    // from each ConfigurarDados puts them back on the right company.
    frxEmpresa->setDataSet(empresa.Pessoa);
    frxLogotipo->setDataSet(empresa.Imagem);
    // Having no logo means a null picture dataset; the contents of the record are not looked at.
    FPossuiLogotipo = empresa.Imagem != nullptr;
}

void TDmBaseRelatorioCabecalho::ReportBeforePrint(TRelatorioBanda* Banda, TRelatorioObjeto* Objeto)
{
    TCustomDmReport::ReportBeforePrint(Banda, Objeto);
    if (!frxEmpresa->DataSet()) {
        const QString texto = u"DefinirEmpresa não foi chamado: o relatório não tem a empresa do cabeçalho"_s;
        // Debug builds stop here; where Q_ASSERT_X is compiled out, the throw below ends the
        // report instead.
        Q_ASSERT_X(false, "TDmBaseRelatorioCabecalho::ReportBeforePrint", qPrintable(texto));
        throw EAssertionFailed(u"%1 (BaseRelatorioCabecalho.cpp, line %2)"_s.arg(texto).arg(__LINE__));
    }
    // Set again at each page header, before the band prints. A layout without "PictureLogo" is
    // left as it is.
    if (Banda && Banda->tipo() == TRelatorioTipoBanda::CabecalhoPagina)
        if (auto* logo = Report().FindObject(u"PictureLogo"_s))
            logo->Visivel = FPossuiLogotipo;
}
