/*
 * Exercises the web API that the local server offers under /web, over real HTTP. webToken() logs
 * in and gives the bearer token that webCall() sends with later requests; the tests then check the
 * status and the JSON of each reply. They cover logins, the end of sessions, the separation of
 * customers and scripted failures. All tests share one server, so resources and request counts
 * outlive a test, and each test takes fresh tokens.
 */
#include "LocalTestServer.h"

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

// Status 0 with a null body means that no reply came. A reply that is not JSON leaves a discarded
// value in the body instead of throwing.
struct TWebReply
{
    int status = 0;
    json body;
};

// A method other than GET, PUT or DELETE is sent as POST. The body goes out with PUT and POST
// only.
TWebReply webCall(const char* method, const std::string& path, const std::string& token = {}, const json& body = {})
{
    auto c = LocalTestServer::instance().client();
    httplib::Headers h;
    if (!token.empty())
        h.emplace("Authorization", "Bearer " + token);
    // The default body is a null value, which would be dumped as the text "null"; an empty text is
    // sent instead.
    const std::string text = body.is_null() ? std::string() : body.dump();
    httplib::Result r = std::string(method) == "GET"    ? c.Get(path.c_str(), h)
                        : std::string(method) == "PUT"  ? c.Put(path.c_str(), h, text, "application/json")
                        : std::string(method) == "DELETE" ? c.Delete(path.c_str(), h)
                                                          : c.Post(path.c_str(), h, text, "application/json");
    if (!r)
        return {};
    return {r->status, json::parse(r->body, nullptr, false)};
}

std::string webToken(const std::string& login, const QByteArray& password)
{
    const TWebReply r = webCall("POST", "/web/api/v1/auth/auth_token", {},
                                {{"auth", {{"login", login}, {"password", password.toStdString()}, {"platform", "desktop"}}}});
    return r.status == 200 ? r.body.value("token", std::string()) : std::string();
}

TEST(LocalServerWebApi, PublishesItsAddressThroughDataSnapGet)
{
    auto& t = LocalTestServer::instance();
    const auto r = t.call(t.demoToken(), "/rest/DataSnap/Get", {"EnderecoZinvoWeb"});
    ASSERT_EQ(r.status, 200);
    // The client learns the address from this reply, so it must be the very base the server
    // reports, with the port it was given at start.
    EXPECT_EQ(r.json()["result"][0], t.server().webApiBase().toStdString());
    EXPECT_EQ(t.server().webApiBase(), u"http://127.0.0.1:%1/web"_s.arg(t.server().port()));
}

TEST(LocalServerWebApi, WebAndSessionTokensAreNotInterchangeable)
{
    // The text after the dot plays no part in the login: "qualquer" works here as "x" does in the
    // other tests.
    auto& t = LocalTestServer::instance();
    const std::string web = webToken("demo@demo.qualquer", LocalTestServer::demoPassword);
    ASSERT_FALSE(web.empty());
    EXPECT_EQ(webCall("GET", "/web/api/v1/sales", web).status, 200);
    EXPECT_EQ(webCall("GET", "/web/api/v1/sales", t.demoToken().toStdString()).status, 401);
    EXPECT_EQ(webCall("GET", "/web/api/v1/sales").status, 401);
    // The session service answers 403 to a token it does not accept, where the web API answers
    // 401.
    EXPECT_EQ(t.call(QByteArray::fromStdString(web), "/rest/DataSnap/Get", {"EnderecoZinvoWeb"}).status, 403);
}

TEST(LocalServerWebApi, RefusesWrongCredentials)
{
    struct Caso
    {
        const char* login;
        QByteArray password;
    };
    // The first row fails by its password alone; the others carry a password that is right for
    // demo, so there it is the login that must be refused.
    const Caso casos[] = {
        {"demo@demo.x", "errada"},
        {"demo@outra.x", LocalTestServer::demoPassword}, // another customer's schema
        {"demo", LocalTestServer::demoPassword},         // no schema
        {"ninguem@demo.x", LocalTestServer::demoPassword},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.login);
        EXPECT_TRUE(webToken(c.login, c.password).empty());
    }
    // webToken() hides the status of a refusal, so this call checks it directly, on the other
    // login route.
    const TWebReply r = webCall("POST", "/web/magic_link", {}, {{"auth", {{"login", "demo@demo.x"}, {"password", "errada"}}}});
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(r.body["error_id"], "unauthorized");
}

TEST(LocalServerWebApi, DeletingSessionsEndsThatUsersWebTokensInItsOwnSchemaOnly)
{
    const std::string antes = webToken("demo@demo.x", LocalTestServer::demoPassword);
    const std::string outra = webToken("outra@outra.x", LocalTestServer::otherPassword);
    ASSERT_FALSE(antes.empty());
    const std::string uid = LocalTestServer::instance().demoUserId().toStdString();
    // A user without full access ends only his own sessions; another customer's user never ends
    // these.
    EXPECT_EQ(webCall("DELETE", "/web/api/v1/sessions/" + uid, outra).status, 403);
    // The refused DELETE must have left this token working.
    EXPECT_EQ(webCall("GET", "/web/api/v1/config/defaults/x", antes).status, 200);
    EXPECT_EQ(webCall("GET", "/web/api/v1/sessions/" + uid, antes).status, 405);
    EXPECT_EQ(webCall("DELETE", "/web/api/v1/sessions/" + uid, antes).status, 200);
    // The token that asked for the deletion is ended with the others of its user.
    EXPECT_EQ(webCall("GET", "/web/api/v1/config/defaults/x", antes).status, 401);
    // Only the tokens end: the same user can log in again at once, and the other customer's token
    // is untouched.
    const std::string depois = webToken("demo@demo.x", LocalTestServer::demoPassword);
    EXPECT_EQ(webCall("GET", "/web/api/v1/config/defaults/x", depois).status, 200);
    EXPECT_EQ(webCall("GET", "/web/api/v1/config/defaults/x", outra).status, 200);
}

TEST(LocalServerWebApi, AUserWithoutFullAccessEndsHisOwnWebSessions)
{
    const std::string outra = webToken("outra@outra.x", LocalTestServer::otherPassword);
    ASSERT_FALSE(outra.empty());
    // webToken() returns only the token, so a second login is made to read the user's id. The
    // deletion is then asked with the first token, which must end too.
    const TWebReply r = webCall("POST", "/web/api/v1/auth/auth_token", {},
                                {{"auth", {{"login", "outra@outra.x"}, {"password", LocalTestServer::otherPassword.toStdString()}, {"platform", "desktop"}}}});
    ASSERT_EQ(r.status, 200);
    const std::string uid = r.body["user_id"].get<std::string>();
    EXPECT_EQ(webCall("DELETE", "/web/api/v1/sessions/" + uid, outra).status, 200);
    EXPECT_EQ(webCall("GET", "/web/api/v1/config/defaults/x", outra).status, 401);
}

TEST(LocalServerWebApi, KeepsEachCustomersResourcesApart)
{
    const std::string demo = webToken("demo@demo.x", LocalTestServer::demoPassword);
    const std::string outra = webToken("outra@outra.x", LocalTestServer::otherPassword);
    ASSERT_FALSE(demo.empty());
    ASSERT_FALSE(outra.empty());
    // PUT on an item's path creates it: s1 did not have to exist.
    EXPECT_EQ(webCall("PUT", "/web/api/v1/sales/s1", demo, {{"id", "s1"}}).status, 200);
    EXPECT_EQ(webCall("GET", "/web/api/v1/sales/s1", demo).status, 200);
    EXPECT_EQ(webCall("GET", "/web/api/v1/sales/s1", outra).status, 404);
    // Holds because no test stores a sale for this customer.
    EXPECT_EQ(webCall("GET", "/web/api/v1/sales", outra).body, json::array());
    // An item's path refuses POST and the collection's path refuses PUT, each with 405.
    EXPECT_EQ(webCall("POST", "/web/api/v1/sales/s1", demo, {{"id", "x"}}).status, 405);
    EXPECT_EQ(webCall("PUT", "/web/api/v1/sales", demo, {{"id", "x"}}).status, 405);
}

TEST(LocalServerWebApi, EntriesKeepTheirMovementsAndLoseTheDeletedOnes)
{
    const std::string demo = webToken("demo@demo.x", LocalTestServer::demoPassword);
    ASSERT_FALSE(demo.empty());
    // The entry is compared whole after the round trip, including the movement's card_rate.
    // Deleting m1 must then leave a list with m2 alone, not a bare object.
    const json bill = {{"id", "b1"}, {"account_movements", {{{"id", "m1"}, {"card_rate", 2.5}}, {{"id", "m2"}}}}};
    EXPECT_EQ(webCall("POST", "/web/api/v1/bills", demo, bill).status, 200);
    EXPECT_EQ(webCall("GET", "/web/api/v1/bills/b1", demo).body, bill);
    EXPECT_EQ(webCall("DELETE", "/web/api/v1/bills/b1/account_movements/m1", demo).status, 200);
    EXPECT_EQ(webCall("GET", "/web/api/v1/bills/b1", demo).body,
              (json{{"id", "b1"}, {"account_movements", {{{"id", "m2"}}}}}));
    // A movement the web API never had, of an entry it never had.
    EXPECT_EQ(webCall("DELETE", "/web/api/v1/bills/b9/account_movements/m9", demo).status, 200);
}

TEST(LocalServerWebApi, ScriptedFailuresOnlyInTestMode)
{
    auto& web = LocalTestServer::instance().server().webApi();
    // Earlier tests have asked for the same path on this server, and the count of 2 below must
    // cover this test's requests only.
    web.reset();
    // One failure is scripted for the sales path. The login that follows has another path and does
    // not use it up, so the first GET of the sales gets the 500 and the second is answered
    // normally.
    EXPECT_EQ(webCall("POST", "/web/test/fail", {}, {{"status", 500}, {"count", 1}, {"path", "api/v1/sales"}}).status, 200);
    const std::string token = webToken("demo@demo.x", LocalTestServer::demoPassword);
    EXPECT_EQ(webCall("GET", "/web/api/v1/sales", token).status, 500);
    EXPECT_EQ(webCall("GET", "/web/api/v1/sales", token).status, 200);
    // The request that was made to fail is counted as well.
    EXPECT_EQ(web.requestCount(u"GET"_s, u"api/v1/sales"_s), 2);

    // A server outside test mode has no such control.
    TServerSettings s;
    // Built without a server around it, from default settings and a login check that knows no
    // user.
    TWebApiService normal(s, [](const QString&, const QByteArray&, const QString&) { return std::optional<TWebUser>(); });
    EXPECT_THROW(normal.failNext(401, 1), Exception);
    EXPECT_THROW(normal.requests(), Exception);
    httplib::Request req;
    req.body = R"({"status":401,"count":5})";
    httplib::Response res;
    // The path is given as the service sees it, without the /web/ prefix used over HTTP. The
    // control must look like an unknown path, hence 404.
    normal.handle("POST", "test/fail", req, res);
    EXPECT_EQ(res.status, 404);
}

} // namespace
