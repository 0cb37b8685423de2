/*
 * Keeps a login as a small JSON text in the system's password store. QtKeychain jobs answer
 * asynchronously; run starts one, waits in a local event loop until it finishes or the time runs
 * out, and gathers the answer in a TJobOutcome, whose result becomes the status the callers see.
 * Read, Write and Delete differ only in the job they build and in packing or unpacking the JSON.
 * Working buffers that held the password are overwritten after use.
 */
#include "forms/KeychainCredentialStore.h"

#include <QEventLoop>
#include <QTimer>
#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

namespace {

constexpr const char* kUsuario = "usuario";
constexpr const char* kSenha = "senha";

void wipe(std::string& s)
{
    // Unlike a plain memset, OPENSSL_cleanse is not optimised away when the buffer is about to
    // die.
    if (!s.empty())
        OPENSSL_cleanse(s.data(), s.size());
}

// Only a buffer nobody else holds: a shared one is the job's copy too.
void wipe(QByteArray& b)
{
    if (!b.isEmpty() && b.isDetached())
        OPENSSL_cleanse(b.data(), size_t(b.size()));
}

} // namespace

struct TKeychainCredentialStore::TJobOutcome
{
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QByteArray data;

    ~TJobOutcome() { wipe(data); }

    TCredentialStoreResult result() const
    {
        // Must come first: after a time-out error still holds NoError, which would read as
        // success.
        if (!finished)
            return {TCredentialStatus::csError, AccessError(u"o serviço não respondeu a tempo."_s)};
        switch (error) {
        case QKeychain::NoError:
            return {};
        case QKeychain::EntryNotFound:
            return {TCredentialStatus::csNotFound, {}};
        default:
            return {TCredentialStatus::csError,
                    AccessError(errorString.isEmpty() ? u"erro %1."_s.arg(int(error)) : errorString)};
        }
    }
};

QString TKeychainCredentialStore::DefaultServiceName()
{
    return u"Zinvo"_s;
}

TKeychainCredentialStore::TKeychainCredentialStore(QString serviceName, std::chrono::milliseconds timeout)
    : FServiceName(std::move(serviceName)), FTimeout(timeout)
{
}

QString TKeychainCredentialStore::AccessError(const QString& detail)
{
    return u"Não foi possível acessar o cofre de senhas do sistema: %1"_s.arg(detail);
}

TKeychainCredentialStore::TJobOutcome TKeychainCredentialStore::run(QKeychain::Job* job) const
{
    TJobOutcome outcome;
    // The job deletes itself once finished, so the handler copies what is needed and callers must
    // not touch the job after run.
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QEventLoop loop;
    // The loop is the context: a job that answers after the time-out finds no receiver.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* j) {
        outcome.finished = true;
        outcome.error = j->error();
        outcome.errorString = j->errorString();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(j))
            outcome.data = read->binaryData();
        loop.quit();
    });
    // With the loop as context, the timer's call is dropped when the loop is destroyed on an early
    // answer.
    QTimer::singleShot(FTimeout, &loop, &QEventLoop::quit);
    job->start();
    // A job may finish inside start(); quit() has no effect on a loop not yet running, so exec()
    // would then wait for the whole time-out. User input is held back meanwhile, but other events
    // still run, so code elsewhere can be entered during the wait.
    if (!outcome.finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcome;
}

TCredentialStoreResult TKeychainCredentialStore::Read(const QString& targetName,
                                                      std::shared_ptr<ISecureString>& userName,
                                                      std::shared_ptr<ISecureString>& password)
{
    auto* job = new QKeychain::ReadPasswordJob(FServiceName);
    job->setKey(targetName);
    TJobOutcome outcome = run(job);
    TCredentialStoreResult result = outcome.result();
    if (!result.Ok())
        return result;
    // A missing key or a value that is not a string throws just like broken JSON. All of these
    // come before the assignments, so userName and password are then left untouched.
    try {
        nlohmann::json entry = nlohmann::json::parse(outcome.data.begin(), outcome.data.end());
        std::string user = entry.at(kUsuario).get<std::string>();
        std::string pass = entry.at(kSenha).get<std::string>();
        // get() above made a copy; get_ref reaches the string inside the JSON object, so that it
        // can be overwritten too.
        std::string& inside = entry.at(kSenha).get_ref<std::string&>();
        wipe(inside);
        userName = NewSecureString(QString::fromStdString(user));
        password = NewSecureString(QString::fromStdString(pass));
        wipe(pass);
        return result;
    } catch (const nlohmann::json::exception&) {
        return {TCredentialStatus::csError, AccessError(u"a senha salva está num formato desconhecido."_s)};
    }
}

TCredentialStoreResult TKeychainCredentialStore::Write(const QString& targetName, const ISecureString& userName,
                                                       const ISecureString& password)
{
    nlohmann::ordered_json entry;
    entry[kUsuario] = userName.Data().toStdString();
    entry[kSenha] = password.Data().toStdString();
    std::string text = entry.dump();
    // Only after dump(), which still needs the value.
    wipe(entry[kSenha].get_ref<std::string&>());
    auto* job = new QKeychain::WritePasswordJob(FServiceName);
    job->setKey(targetName);
    // This constructor makes a deep copy, so text can be wiped at once without harming the job's
    // data.
    job->setBinaryData(QByteArray(text.data(), qsizetype(text.size())));
    wipe(text);
    return run(job).result();
}

TCredentialStoreResult TKeychainCredentialStore::Delete(const QString& targetName)
{
    auto* job = new QKeychain::DeletePasswordJob(FServiceName);
    job->setKey(targetName);
    // When the job reports that no entry exists, the caller gets csNotFound rather than csError.
    return run(job).result();
}
