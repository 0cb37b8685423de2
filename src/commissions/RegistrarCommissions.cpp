/*
 * Connects card-ticket format names to the classes that serve them, then creates those classes on
 * request. RegistrarCommissions fills two registries: the formats' one, with an exporter and a
 * data module for each name, and the application's, with the report modules. The two factory
 * functions read the first registry and build objects through Qt's meta-object system, so they
 * depend on RegistrarCommissions having run. A caller makes the data module first and hands it to
 * the exporter.
 */
#include "commissions/RegistrarCommissions.h"

#include "commissions/BaseCartaoPassagemExportacao.h"
#include "commissions/CartaoPassagemExportacaoCPB_CTA.h"
#include "commissions/CartaoPassagemExportacaoCielo.h"
#include "commissions/CartaoPassagemExportacaoEBTA.h"
#include "commissions/DmCartaoPassagemCTA_CPB.h"
#include "commissions/DmCartaoPassagemCielo.h"
#include "commissions/DmCartaoPassagemEBTA.h"
#include "data/ParamManager.h"
#include "commissions/ListaPassageirosDataClient.h"
#include "commissions/LogGlobalDataClient.h"
#include "commissions/RankingClientesDataClient.h"
#include "commissions/ReembolsoDataClient.h"
#include "commissions/TabelaDinamicaVendasDataClient.h"
#include "commissions/VendasPorFormaPagamentoDataClient.h"
#include "commissions/VendasPorVendedorDataClient.h"
#include "data/AppRegistry.h"
#include "platform/Exception.h"
#include "registers/CartaoPassagemIntegracao.h"

using namespace Qt::StringLiterals;

void RegistrarCommissions()
{
    // The standard formats go in first because Obter raises an error for a name that is not
    // registered.
    TCartaoPassagemIntegracao::RegistrarFormatosPadrao();
    TCartaoPassagemIntegracao& registro = TCartaoPassagemIntegracao::Instance();
    registro.Obter(u"CPB"_s).Vincular(&TCartaoPassagemExportacaoCPB::staticMetaObject,
                                      &TDmCartaoPassagemCTA_CPB::staticMetaObject);
    // CTA has its own exporter but shares the data module with CPB, so a change to that module
    // affects both formats.
    registro.Obter(u"CTA"_s).Vincular(&TCartaoPassagemExportacaoCTA::staticMetaObject,
                                      &TDmCartaoPassagemCTA_CPB::staticMetaObject);
    registro.Obter(u"EBTA"_s).Vincular(&TCartaoPassagemExportacaoEBTA::staticMetaObject,
                                       &TDmCartaoPassagemEBTA::staticMetaObject);
    registro.Obter(u"Cielo"_s).Vincular(&TCartaoPassagemExportacaoCielo::staticMetaObject,
                                        &TDmCartaoPassagemCielo::staticMetaObject);
    TCartaoPassagemExportacaoEBTA::Registrar(GetParamManager());
    TAppRegistry& classes = TAppRegistry::Instance();
    // The test before each AddClass lets this function run again without adding a class twice.
    if (!classes.FindClass(TDmListaPassageiros::staticMetaObject))
        classes.AddClass<TDmListaPassageiros>();
    if (!classes.FindClass(TDmVendasPorVendedor::staticMetaObject))
        classes.AddClass<TDmVendasPorVendedor>();
    if (!classes.FindClass(TDmVendasPorEmpresa::staticMetaObject))
        classes.AddClass<TDmVendasPorEmpresa>();
    if (!classes.FindClass(TDmVendasPorFormaPagamento::staticMetaObject))
        classes.AddClass<TDmVendasPorFormaPagamento>();
    if (!classes.FindClass(TDmReembolsoClient::staticMetaObject))
        classes.AddClass<TDmReembolsoClient>();
    if (!classes.FindClass(TDmRankingClientesDataClient::staticMetaObject))
        classes.AddClass<TDmRankingClientesDataClient>();
    if (!classes.FindClass(TDmTabelaDinamicaVendasDataClient::staticMetaObject))
        classes.AddClass<TDmTabelaDinamicaVendasDataClient>();
    if (!classes.FindClass(TDmLogGlobalClient::staticMetaObject))
        classes.AddClass<TDmLogGlobalClient>();
}

namespace {

// Being noreturn, it lets the factories go on after a null test without a return of their own.
[[noreturn]] void formatoNaoDisponivel(const QString& Nome)
{
    throw Exception(u"A exportação do cartão passagem %1 não está disponível."_s.arg(Nome));
}

} // namespace

std::unique_ptr<TDmBaseCartaoPassagem> CriarDataModuleCartaoPassagem(const QString& Nome)
{
    // Null here means the name is known but no data module class was attached to it.
    const QMetaObject* classe = TCartaoPassagemIntegracao::Instance().Obter(Nome).DataModuleClass();
    if (!classe)
        formatoNaoDisponivel(Nome);
    // The parent is null, so the unique_ptr is the sole owner. A null result means the constructor
    // could not be invoked or the object is of another type.
    std::unique_ptr<TDmBaseCartaoPassagem> dm(
        qobject_cast<TDmBaseCartaoPassagem*>(classe->newInstance(Q_ARG(QObject*, nullptr))));
    if (!dm)
        formatoNaoDisponivel(Nome);
    // A second construction step, run here so that the caller receives a module that has already
    // been through it.
    dm->AfterConstruction();
    return dm;
}

std::unique_ptr<TBaseCartaoPassagemExportacao> CriarExportacaoCartaoPassagem(const QString& Nome,
                                                                            TDmBaseCartaoPassagem* DataModule)
{
    const QMetaObject* classe = TCartaoPassagemIntegracao::Instance().Obter(Nome).ExportacaoClass();
    if (!classe)
        formatoNaoDisponivel(Nome);
    // Q_ARG must name the parameter type that the exporter's invokable constructor declares,
    // otherwise newInstance finds no match and returns null. The result owns the exporter, while
    // DataModule is passed on as a plain pointer.
    std::unique_ptr<TBaseCartaoPassagemExportacao> exportacao(qobject_cast<TBaseCartaoPassagemExportacao*>(
        classe->newInstance(Q_ARG(TDmBaseCartaoPassagem*, DataModule))));
    if (!exportacao)
        formatoNaoDisponivel(Nome);
    return exportacao;
}
