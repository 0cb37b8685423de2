#pragma once

#include "FinanceServerTest.h"
#include "FormsTestSupport.h"
#include "RegistersServerTest.h"

#include "data/Analytics.h"
#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/ui/FormFinanceiroMan.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/DataSetTypes.h"
#include "platform/Exception.h"
#include "registers/EmpresaDisponiveis.h"

#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// What the entry editor's tests need of the session: the companies its pickers ask (other tests
// take them away), the demo user, and the messages its actions show collected in Erros.
inline void prepararSessaoEditorFinanceiro(QStringList& Erros)
{
    if (!TAppRegistry::Instance().TryGet<IEmpresaDisponiveis>())
        TEmpresasDisponiveis::Instalar();
    registrarUsuarioDemo(conexaoDemo());
    SetTratadorExcecaoTela([&Erros](std::exception_ptr e, QWidget*) {
        try {
            std::rethrow_exception(e);
        } catch (const EAbort&) {
        } catch (const Exception& x) {
            Erros << x.message();
        }
    });
}

// The usage events an editor sends (its SetAnalytics), as "event|description|amount|details".
class TAnalyticsEventosEditor : public TAnalytics
{
public:
    using TAnalytics::TrackEvent;
    void TrackEvent(const QString& event, const QString& description) override { eventos << event + u'|' + description; }
    void TrackEvent(const QString& event, const QString& description, int amount, const QVariant& details) override
    {
        eventos << event + u'|' + description + u'|' + QString::number(amount) + u'|' + details.toString();
    }
    QStringList eventos;
};
// A finance module as the editor's opener makes it: those rights, the two demo companies listed.
inline std::unique_ptr<TDmFinanceiro> novoModuloEditorFinanceiro(std::shared_ptr<IAutorizacao> Autorizacao)
{
    std::unique_ptr<TDmFinanceiro> dm(TCustomDM::Criar<TDmFinanceiro>());
    dm->setAutorizacao(std::move(Autorizacao));
    dm->EmpresasComPermissao = [](const QString&) {
        return QStringList{financedemo::EmpresaCentral, financedemo::EmpresaPraia};
    };
    return dm;
}

// A new editor in Form (the old one goes first) over the module, shown modally on the entry of
// that id; Preparar runs before it binds, Acao while it is open. True when it closed with OK.
inline bool editarComEditorFinanceiro(std::unique_ptr<TFormFinanceiroMan>& Form, TDmFinanceiro& Financeiro,
                                      const QString& ID, const std::function<void(TFormFinanceiroMan&)>& Acao,
                                      const QString& Movimento = QStringLiteral("-"),
                                      const std::function<void(TFormFinanceiroMan&)>& Preparar = {})
{
    Form.reset();
    Form = std::make_unique<TFormFinanceiroMan>();
    if (Preparar)
        Preparar(*Form);
    Form->SetDataModule(&Financeiro);
    bool executou = false;
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        executou = true;
        Acao(static_cast<TFormFinanceiroMan&>(e));
    });
    const bool ok = Form->Editar(ID, Movimento);
    EXPECT_TRUE(executou) << ID.toStdString();
    return ok;
}
