/*
 * Drives the notifications panel without a server: two rows are appended to the data module's data
 * set, and the panel is laid out over them so that hit tests work. Card 0 has a link and card 1
 * has none, and the tests compare the two. The URL opener of the process-wide TAlertWindowUtils is
 * replaced for each test, so clicked links are recorded in abertos instead of being opened.
 */
#include "data/Analytics.h"
#include "data/QueryDataSet.h"
#include "forms/GridCardView.h"
#include "forms/ui/GridCard.h"
#include "platform/Field.h"
#include "shell/NotificacaoDataClient.h"
#include "shell/ui/AlertWindowUtils.h"
#include "shell/ui/GridMouseMoveUtils.h"
#include "shell/ui/NotificacoesFrame.h"
#include "support/Aguardar.h"

#include <QApplication>
#include <QDateTime>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class TAnalyticsPainel : public TAnalytics
{
public:
    using TAnalytics::TrackEvent;
    // Flattens a call to event|description|details so that a test compares one string; the amount
    // is left out.
    void TrackEvent(const QString& event, const QString& description, int, const QVariant& details) override
    {
        Eventos << event + u'|' + description + u'|' + details.toString();
    }
    QStringList Eventos;
};

// The panel over rows held in memory: one card with a link, one without.
class NotificacoesPainel : public testing::Test
{
protected:
    void SetUp() override
    {
        dm.reset(TCustomDM::Criar<TDmNotificacao>());
        dm->cds->OpenEmpty();
        const std::pair<const char*, const char*> linhas[] = {{"com link", "https://exemplo.invalid/n"}, {"sem link", nullptr}};
        int id = 0;
        for (const auto& [titulo, url] : linhas) {
            dm->cds->Append();
            dm->notificacao_id->setAsInteger(++id);
            dm->tipo->setAsInteger(tnNews);
            dm->titulo->setAsString(QString::fromUtf8(titulo));
            dm->descricao->setAsString(u"Uma descrição longa o bastante para a linha."_s);
            dm->cadastrada_em->setAsDateTime(QDateTime(QDate(2026, 3, 12), QTime(9, 41, 7)));
            // Left unset for the second row, so its link is null rather than an empty string.
            if (url)
                dm->url->setAsString(QString::fromUtf8(url));
            dm->cds->Post();
        }
        // Turns the appended rows into the unchanged baseline, so they do not count as pending
        // edits.
        dm->cds->MergeChangeLog();
        painel = std::make_unique<TFrameNotificacoes>(*dm, nullptr, &analytics);
        // A fixed size, shown and followed by a round of events, gives the cards real rectangles
        // before the tests measure them.
        painel->resize(340, 420);
        painel->show();
        QCoreApplication::processEvents();
        abrirAntes = TAlertWindowUtils::Instance().AbrirURL;
        // The lambda captures this, so the old opener must be put back before the fixture goes
        // away.
        TAlertWindowUtils::Instance().AbrirURL = [this](const QString& url) {
            abertos << url;
            return true;
        };
    }
    void TearDown() override
    {
        TAlertWindowUtils::Instance().AbrirURL = abrirAntes;
        painel.reset();
    }

    // A point of the card's description row, in the grid's viewport.
    QPoint pontoDescricao(int linha)
    {
        TGridCard* grid = painel->Grid();
        const QRect cartao = grid->CardRect(linha);
        // The row's position depends on the layout, so it is searched for down the card's centre
        // line, two pixels at a time.
        for (int y = cartao.top(); y <= cartao.bottom(); y += 2) {
            const QPoint p(cartao.center().x(), y);
            if (grid->HitTest(p).Row == painel->CardViewRowDescricao())
                return p;
        }
        // Non-fatal, so the caller goes on with the point (0, 0) and later checks may fail as
        // well.
        ADD_FAILURE() << "no description row in card " << linha;
        return {};
    }

    std::unique_ptr<TDmNotificacao> dm;
    TAnalyticsPainel analytics;
    std::unique_ptr<TFrameNotificacoes> painel;
    QStringList abertos;
    std::function<bool(const QString&)> abrirAntes;
};

TEST_F(NotificacoesPainel, TheHandShowsOverTheDescriptionOfACardWithALink)
{
    TGridCard* grid = painel->Grid();
    const QPoint comLink = pontoDescricao(0), semLink = pontoDescricao(1);
    EXPECT_EQ(TGridMouseMoveUtil::ValorCampo(grid, comLink.x(), comLink.y(), painel->CardView(),
                                             painel->CardView()->GetRowByFieldName(u"url"_s))
                  .toString(),
              u"https://exemplo.invalid/n"_s);
    // Near the bottom-left corner no card is hit, so there is no value at all, not an empty one.
    EXPECT_FALSE(TGridMouseMoveUtil::ValorCampo(grid, 1, grid->viewport()->height() - 1, painel->CardView(),
                                                painel->CardView()->GetRowByFieldName(u"url"_s))
                     .isValid());

    TGridMouseMoveUtil::DefinirCursor(grid, comLink.x(), comLink.y(), Qt::PointingHandCursor,
                                      painel->CardViewRowDescricao());
    EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::PointingHandCursor);
    TGridMouseMoveUtil::DefinirCursor(grid, semLink.x(), semLink.y() - 200, Qt::PointingHandCursor,
                                      painel->CardViewRowDescricao());
    EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(NotificacoesPainel, AClickOnADescriptionWithALinkOpensItAndIsRecorded)
{
    // The card without a link comes first, while abertos is still empty, so a wrong opening could
    // not hide behind the right one.
    painel->CelulaClicada(1, painel->CardViewRowDescricao());
    EXPECT_TRUE(abertos.isEmpty());
    painel->CelulaClicada(0, painel->CardViewRowDescricao());
    EXPECT_EQ(abertos, QStringList{u"https://exemplo.invalid/n"_s});
    EXPECT_EQ(analytics.Eventos, QStringList{u"https://exemplo.invalid/n|Clicada|Painel de Notificações"_s});
    // Single-digit hours keep two places: nine o'clock reads "09".
    EXPECT_EQ(TFrameNotificacoes::TextoData(QDateTime(QDate(2026, 3, 12), QTime(9, 41, 7))),
              u"12 de março de 2026 às 09:41:07"_s);
}

TEST_F(NotificacoesPainel, AlertsAreClosedAllAtOnce)
{
    // One alert has a link and one has none; closing treats both alike.
    painel->MostrarAlerta(1, u"um"_s, u"a"_s, QString());
    painel->MostrarAlerta(2, u"dois"_s, u"b"_s, u"https://exemplo.invalid/n"_s);
    EXPECT_EQ(TAlertWindowUtils::Instance().Alertas().size(), 2);
    painel->OcultarNotificacoesDesktop();
    EXPECT_TRUE(TAlertWindowUtils::Instance().Alertas().isEmpty());
}

} // namespace
