/*
 * Tests a registry that hands out interfaces by GUID, objects by class name and classes by their
 * meta-object, together with the analytics factory and the singleton template built around it.
 * Small local types play the registered parts: a plain and a QObject greeter, a form with a
 * descendant, and a log client. Interface entries come in two kinds: shared pointers, which the
 * registry keeps alive, and components, which it only refers to and forgets once they are
 * destroyed. Failures are compared by their exact message, so changing a text in the registry
 * breaks these tests.
 */
#include "data/AppRegistry.h"
#include "data/Analytics.h"

#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

class IGreeter
{
public:
    // The GUID is the key used when Get, Add or Remove is called without one, and it appears in
    // upper case and braces in the expected messages.
    static constexpr const char* IID = "{AB4DE9F1-2C7A-4C06-A4C7-FB4F69C8F3D7}";
    virtual ~IGreeter() = default;
    virtual QString Greet() const = 0;
};

class IOther
{
public:
    static constexpr const char* IID = "{977457A2-1488-4282-BA4B-98A2480FCBAC}";
    virtual ~IOther() = default;
};

class Greeter : public IGreeter
{
public:
    explicit Greeter(QString text) : m_text(std::move(text)) {}
    QString Greet() const override { return m_text; }

private:
    QString m_text;
};

// QObject has to be the first base, as moc requires; the IGreeter part therefore sits at its own
// address within the object.
class GreeterComponent : public QObject, public IGreeter
{
    Q_OBJECT
public:
    QString Greet() const override { return u"component"_s; }
};

class LoginForm : public QObject
{
    Q_OBJECT
public:
    // Q_INVOKABLE makes the constructor reachable through the meta-object, which is how Qt can
    // build an instance from a class known only at run time.
    Q_INVOKABLE explicit LoginForm(QObject* parent = nullptr) : QObject(parent) {}
};

class LoginFormZinvo : public LoginForm
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit LoginFormZinvo(QObject* parent = nullptr) : LoginForm(parent) {}
};

class LogClient : public QObject
{
    Q_OBJECT
};

class RecordingAnalytics : public TAnalytics
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit RecordingAnalytics(QObject* parent = nullptr) : TAnalytics(parent) {}
};

// A registry of its own per test, so tests do not meet each other's registrations.
class Registry : public TAppRegistry
{
public:
    Registry() = default;
};

// Turns a failure into comparable text. The fixed "(no exception)" makes a call that wrongly
// succeeds show up as a readable mismatch.
std::string messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.message().toStdString();
    }
    return "(no exception)";
}

} // namespace

TEST(AppRegistry, InterfaceByGuidInAnyLetterCase)
{
    Registry r;
    r.Add<IGreeter>(std::make_shared<Greeter>(u"oi"_s));
    EXPECT_EQ(r.Get<IGreeter>()->Greet(), u"oi"_s);
    EXPECT_EQ(r.Get<IGreeter>(u"ab4de9f1-2c7a-4c06-a4c7-fb4f69c8f3d7"_s)->Greet(), u"oi"_s);
    // Braces are optional and letter case is ignored, so these spellings all reach the one entry.
    EXPECT_EQ(r.Get<IGreeter>(u"{ab4de9f1-2C7A-4c06-a4c7-fb4f69c8f3d7}"_s)->Greet(), u"oi"_s);
}

TEST(AppRegistry, DuplicateGuidRefusedUnlessReplaced)
{
    Registry r;
    auto first = std::make_shared<Greeter>(u"1"_s);
    std::weak_ptr<Greeter> firstWeak = first;
    // Moved in, so the registry holds the only strong reference. With a copy left here, the
    // expired() check below could not tell whether the replaced object was released.
    r.Add<IGreeter>(std::move(first));
    EXPECT_EQ(messageOf([&] { r.Add<IGreeter>(std::make_shared<Greeter>(u"2"_s)); }),
              "Interface {AB4DE9F1-2C7A-4C06-A4C7-FB4F69C8F3D7} já registrada.");
    // the same GUID as a component is a duplicate too
    GreeterComponent component;
    EXPECT_EQ(messageOf([&] { r.AddComponent<IGreeter>(&component); }),
              "Interface {AB4DE9F1-2C7A-4C06-A4C7-FB4F69C8F3D7} já registrada.");

    r.Add<IGreeter>(std::make_shared<Greeter>(u"2"_s), true);
    EXPECT_EQ(r.Get<IGreeter>()->Greet(), u"2"_s);
    EXPECT_TRUE(firstWeak.expired()) << "the replaced interface must be released";

    // Replacement works across kinds: a component takes over from a shared pointer under the same
    // GUID.
    r.AddComponent<IGreeter>(&component, true);
    EXPECT_EQ(r.Get<IGreeter>()->Greet(), u"component"_s);
}

TEST(AppRegistry, LookupFailures)
{
    Registry r;
    EXPECT_THROW(r.Get<IGreeter>(), EInterfaceNotRegistered);
    EXPECT_EQ(messageOf([&] { r.Get<IGreeter>(); }),
              "Interface {AB4DE9F1-2C7A-4C06-A4C7-FB4F69C8F3D7} não registrada.");
    // TryGet reports a missing entry as null where Get throws.
    EXPECT_EQ(r.TryGet<IGreeter>(), nullptr);

    // registered under IOther's GUID, asked as IOther: the object is no IOther
    r.Add<IGreeter>(QString::fromLatin1(IOther::IID), std::make_shared<Greeter>(u"x"_s));
    // An entry does exist under this GUID, so the error is "não suportada" and not the "não
    // registrada" seen above.
    EXPECT_EQ(messageOf([&] { r.Get<IOther>(); }),
              "Interface {977457A2-1488-4282-BA4B-98A2480FCBAC} não suportada.");
}

TEST(AppRegistry, ComponentMustImplementTheInterface)
{
    Registry r;
    QObject plain;
    EXPECT_EQ(messageOf([&] { r.AddComponent<IGreeter>(&plain); }),
              "Interface {AB4DE9F1-2C7A-4C06-A4C7-FB4F69C8F3D7} não suportada pelo objeto sendo registrado.");
    // The refused object must leave no entry behind.
    EXPECT_EQ(r.TryGet<IGreeter>(), nullptr);
}

TEST(AppRegistry, ComponentEntryDiesWithTheComponent)
{
    Registry r;
    // Created on the heap so that it can be destroyed while the registry is still alive.
    auto* component = new GreeterComponent;
    r.AddComponent<IGreeter>(component);
    // Get hands back the component itself, not a copy. The cast is needed because the interface
    // part has a different address from the QObject.
    EXPECT_EQ(r.Get<IGreeter>().get(), static_cast<IGreeter*>(component));
    delete component;
    EXPECT_THROW(r.Get<IGreeter>(), EInterfaceNotRegistered);
    // and the GUID is free again
    r.Add<IGreeter>(std::make_shared<Greeter>(u"novo"_s));
    EXPECT_EQ(r.Get<IGreeter>()->Greet(), u"novo"_s);
}

TEST(AppRegistry, RemoveByGuidAndByObject)
{
    Registry r;
    GreeterComponent component;
    r.AddComponent<IGreeter>(&component);
    r.Remove(&component);
    EXPECT_EQ(r.TryGet<IGreeter>(), nullptr);
    // Removing an unknown object raises an error, while removing an absent GUID, a few lines
    // below, passes silently.
    EXPECT_EQ(messageOf([&] { r.Remove(&component); }), "Objeto não encontrado.");

    r.Add<IGreeter>(std::make_shared<Greeter>(u"x"_s));
    r.Remove<IGreeter>();
    EXPECT_EQ(r.TryGet<IGreeter>(), nullptr);
    r.Remove<IGreeter>(); // absent is no error

    auto kept = std::make_shared<Greeter>(u"y"_s);
    std::weak_ptr<Greeter> keptWeak = kept;
    r.Add<IGreeter>(std::move(kept));
    r.AddClass<LoginForm>();
    // Clear has to empty both the interfaces and the classes, so one of each is registered
    // beforehand.
    r.Clear();
    EXPECT_TRUE(keptWeak.expired());
    EXPECT_EQ(r.FindClass(LoginForm::staticMetaObject), nullptr);
}

TEST(AppRegistry, ObjectsUnderClassName)
{
    Registry r;
    LogClient a, b;
    r.AddObject(&a);
    EXPECT_EQ(r.FindObject(LogClient::staticMetaObject), &a);
    // The key is the class name, so a second instance of the same class counts as a duplicate even
    // though it is another object.
    EXPECT_EQ(messageOf([&] { r.AddObject(&b); }), "Classe LogClient já registrada.");
    r.AddObject(&b, true);
    EXPECT_EQ(r.FindObject(LogClient::staticMetaObject), &b);
    r.Remove(&b);
    EXPECT_EQ(r.FindObject(LogClient::staticMetaObject), nullptr);
}

TEST(AppRegistry, LaterDescendantReplacesItsAncestor)
{
    Registry r;
    r.AddClass<LoginForm>();
    r.AddClass<LogClient>();
    r.AddClass<LoginFormZinvo>();
    // Asking for the ancestor yields the descendant registered later, while the unrelated class
    // registered in between keeps its own entry.
    EXPECT_EQ(&r.GetClass<LoginForm>(), &LoginFormZinvo::staticMetaObject);
    EXPECT_EQ(&r.GetClass<LogClient>(), &LogClient::staticMetaObject);
    // one entry left in the line: registering the ancestor again appends it behind
    r.AddClass<LoginForm>();
    EXPECT_EQ(&r.GetClass<LoginForm>(), &LoginFormZinvo::staticMetaObject);

    // The caller asks for LoginForm and owns the result, but the object built is the registered
    // descendant, as its class name shows.
    std::unique_ptr<LoginForm> form = r.NovaInstancia<LoginForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_STREQ(form->metaObject()->className(), "LoginFormZinvo");
}

TEST(AppRegistry, ClassByNameAnswersForTheNameAndItsAncestorsNames)
{
    Registry r;
    EXPECT_EQ(r.FindClassByName(u"LoginForm"_s), nullptr);
    r.AddClass<LoginFormZinvo>();
    r.AddClass<LogClient>();
    EXPECT_EQ(r.FindClassByName(u"LoginFormZinvo"_s), &LoginFormZinvo::staticMetaObject);
    // a higher library's descendant answers for the ancestor's name, as for the ancestor's type
    EXPECT_EQ(r.FindClassByName(u"LoginForm"_s), &LoginFormZinvo::staticMetaObject);
    EXPECT_EQ(r.FindClassByName(u"LogClient"_s), &LogClient::staticMetaObject);
    // Unlike GUIDs, class names are matched with their letter case.
    EXPECT_EQ(r.FindClassByName(u"loginform"_s), nullptr);
    EXPECT_EQ(r.FindClassByName(QString()), nullptr);
}

TEST(AppRegistry, UnregisteredClass)
{
    Registry r;
    // FindClass answers null for an unregistered class, where GetClass throws.
    EXPECT_EQ(r.FindClass(LoginForm::staticMetaObject), nullptr);
    EXPECT_EQ(messageOf([&] { r.GetClass<LoginForm>(); }), "Classe LoginForm não registrada.");
    // a descendant does not answer for an unrelated class
    r.AddClass<LoginFormZinvo>();
    EXPECT_EQ(r.FindClass(LogClient::staticMetaObject), nullptr);
}

TEST(Analytics, TrackerIsTheRegisteredDescendant)
{
    Registry r;
    // With nothing registered the factory falls back to TAnalytics itself.
    EXPECT_STREQ(CriarAnalytics(r)->metaObject()->className(), "TAnalytics");
    r.AddClass<TAnalytics>();
    r.AddClass<RecordingAnalytics>();
    EXPECT_STREQ(CriarAnalytics(r)->metaObject()->className(), "RecordingAnalytics");
}

namespace {

class SlowService : public TSingleton<SlowService>
{
    // The constructor and destructor are private, so the template needs friendship to create and
    // destroy the single instance.
    friend class TSingleton<SlowService>;

public:
    static inline std::atomic<int> constructed{0};

private:
    SlowService()
    {
        ++constructed;
        // The pause widens the window in which the other threads arrive during construction;
        // without it a race could easily go unseen.
        QThread::msleep(50);
    }
    ~SlowService() = default;
};

} // namespace

TEST(Singleton, ConcurrentFirstUseBuildsOneInstance)
{
    std::vector<std::thread> threads;
    // Sized before the threads start, so each one writes to its own slot and no lock is needed.
    // The slots are read only after the joins.
    std::vector<SlowService*> seen(8);
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &SlowService::Instance(); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(SlowService::constructed.load(), 1);
    for (SlowService* s : seen)
        EXPECT_EQ(s, &SlowService::Instance());
}

#include "AppRegistry_test.moc"
