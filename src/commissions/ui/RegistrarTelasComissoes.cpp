/*
 * Announces the commission, marketing and sales screens to the shared registries, so other code
 * can reach them by class or interface without including their headers. RegistrarTelasComissoes
 * first prepares the label report, then adds the form classes and lookup repositories, and ends
 * with the two menu modules and the label printing service. The service is a small adapter that
 * turns a dataset, a set of field names and a grid into one run of the label report. Form classes
 * pass through a check that leaves an existing registration alone.
 */
#include "commissions/ui/RegistrarTelasComissoes.h"

#include "commissions/EtiquetaReport.h"
#include "commissions/ui/FormCartaoPassagemExportacaoCon.h"
#include "commissions/ui/FormFecharComissoes.h"
#include "commissions/ui/FormPagarComissoes.h"
#include "commissions/ui/FrameConfigCartaoPassagem.h"
#include "commissions/ui/FormLayoutEtiqueta.h"
#include "commissions/ui/DmFuncaoPessoaRepositorio.h"
#include "commissions/ui/DmPlanoComissaoRepositorio.h"
#include "commissions/ui/FormFuncaoPessoaMan.h"
#include "commissions/ui/FormFuncaoPessoaPessoaMan.h"
#include "commissions/ui/FormMetasCon.h"
#include "commissions/ui/FormMetasMan.h"
#include "commissions/ui/FormPercentualMetaMan.h"
#include "commissions/ui/FormPlanoComissaoMan.h"
#include "commissions/ui/FormPlanoComissaoValoresMan.h"
#include "commissions/ui/FormsMarketing.h"
#include "commissions/ui/FramesConfigComissao.h"
#include "data/LookupData.h"
#include "commissions/ui/FormConsultaGlobalLog.h"
#include "commissions/ui/FormListaPassageiros.h"
#include "commissions/ui/FormRankingClientesCon.h"
#include "commissions/ui/FormReembolsoConsulta.h"
#include "commissions/ui/FormTabelaDinamicaVendasCon.h"
#include "commissions/ui/FormVendasPorFormaPagamento.h"
#include "commissions/ui/FormVendasPorVendedor.h"
#include "commissions/ui/FormsMarketing.h"
#include "commissions/ui/VendaModule.h"
#include "commissions/ui/VendedorModule.h"
#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/DataSet.h"
#include "registers/ui/EtiquetasIntf.h"

namespace {

// Adapter behind IImpressaoEtiquetas: the lists ask the registry for the interface and need not
// know the report class. It keeps no state, so one shared instance serves all callers.
class TImpressaoEtiquetas : public IImpressaoEtiquetas
{
public:
    void Imprimir(const QString& Titulo, TQueryDataSet& DataSet, const TCamposEtiqueta& Campos,
                  TGridTableView* Grid) override
    {
        TDmEtiquetaReport report(nullptr, Titulo);
        // The dataset must be set before the fields are looked up, because the lines below resolve
        // them on the dataset the report returns. The names come from Campos, so each list can map
        // its own columns to the label's parts.
        report.SetDataSet(static_cast<TDataSet*>(&DataSet));
        TDataSet& ds = *report.DataSet();
        report.FCampoNome = ds.FindField(Campos.Nome);
        report.FCampoEndereco = ds.FindField(Campos.Endereco);
        report.FCampoNumero = ds.FindField(Campos.Numero);
        report.FCampoComplemento = ds.FindField(Campos.Complemento);
        report.FCampoBairro = ds.FindField(Campos.Bairro);
        report.FCampoCEP = ds.FindField(Campos.CEP);
        report.FCampoCidade = ds.FindField(Campos.Cidade);
        report.FCampoUF = ds.FindField(Campos.UF);
        // The callback holds a reference to the local report, so it must have finished running by
        // the time this call returns. Printing is started from inside the callback so that it
        // happens while the grid's selection is applied to the dataset.
        ExecutarComRegistrosSelecionados(Grid, [&report] { report.Imprimir(); }, orsManterOrdenacaoGrid);
    }
};

// FindClass also accepts a registered descendant of T, so a specialised form added earlier is kept
// and T is not listed beside it. It also makes a repeated call harmless for the class list.
template <class T> void registrar(TAppRegistry& Registro)
{
    if (!Registro.FindClass(T::staticMetaObject))
        Registro.AddClass<T>();
}

} // namespace

void RegistrarTelasComissoes(TParamManager& Params)
{
    TDmEtiquetaReport::RegistrarParametros(Params);
    // The hook is static, so it serves every report, including those Imprimir creates on the
    // stack.
    TDmEtiquetaReport::ObterLayout = &TFormLayoutEtiqueta::ObterLayout;
    TAppRegistry& registro = TAppRegistry::Instance();
    registrar<TFormEmailPorPessoa>(registro);
    registrar<TFormEmailPorCliente>(registro);
    registrar<TFormEtiquetasPorCliente>(registro);
    registrar<TFormEtiquetaPessoa>(registro);
    // The card-ticket export's menu entry and settings page name them.
    registrar<TFormCartaoPassagemExportacaoCon>(registro);
    registrar<TFrameConfigCartaoPassagem>(registro);
    // The commission settings pages, which the modules' catalogue names by class.
    registrar<TFrameConfigComissao>(registro);
    registrar<TFrameConfigMetas>(registro);
    // The repositories go to the lookup service, not to the class list, and do not pass through
    // the FindClass check.
    GetLookup().Registrar<TDmPlanoComissaoRepositorio>();
    GetLookup().Registrar<TDmFuncaoPessoaRepositorio>();
    // The goals list of the menu, the editors of the plans and roles registers and the ones
    // they open.
    registrar<TFormMetasCon>(registro);
    registrar<TFormFecharComissoes>(registro);
    registrar<TFormPagarComissoes>(registro);
    registrar<TFormPlanoComissaoMan>(registro);
    registrar<TFormPlanoComissaoValoresMan>(registro);
    registrar<TFormPlanoComissaoValoresIntermediarioMan>(registro);
    registrar<TFormPercentualMetaMan>(registro);
    registrar<TFormFuncaoPessoaMan>(registro);
    registrar<TFormFuncaoPessoaPessoaMan>(registro);
    registrar<TFormMetasMan>(registro);
    registrar<TFormListaPassageiros>(registro);
    registrar<TFormVendasPorVendedor>(registro);
    registrar<TFormVendasPorEmpresa>(registro);
    registrar<TFormVendasPorFormaPagamento>(registro);
    registrar<TFormReembolsoConsulta>(registro);
    registrar<TFormRankingClientesCon>(registro);
    registrar<TFormTabelaDinamicaVendasCon>(registro);
    registrar<TFormConsultaGlobalLog>(registro);
    TVendedorModule::Registrar();
    // After the sales screens: the sales entry takes the concrete module.
    VendaModule::Registrar(Params);
    // With true, an implementation already registered for the interface is replaced; otherwise a
    // second registration would raise.
    registro.Add<IImpressaoEtiquetas>(std::make_shared<TImpressaoEtiquetas>(), true);
}
