#pragma once

#include "RegistersServerTest.h"

#include "data/Analytics.h"
#include "data/AppRegistry.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/DataSetTypes.h"
#include "platform/Exception.h"
#include "registers/EmpresaDisponiveis.h"

#include <QStringList>
#include <QVariant>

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
