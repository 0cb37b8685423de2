/*
 * Registers the program's settings, finds them by name and holds the context they work in:
 * company, user, cipher and folders. RegisterParam picks a store by persistence scope, fills in
 * the item and enters it in two indexes that point to the same object. Reads and writes by name go
 * through these indexes to the item, which does the actual work. The factory for remote settings
 * must be set before the first remote one is registered.
 */
#include "data/ParamManager.h"

#include "data/LocalParamItem.h"
#include "data/ParamManagerCipher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

using namespace Qt::StringLiterals;

namespace {

// An empty path would become "/", so the optional folder values are tested before they are passed
// in.
QString withSlash(const QString& path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

} // namespace

TParamManager::TParamManager() : m_cipher(std::make_shared<TDefaultCipher>()) {}

TParamManager::~TParamManager()
{
    // The indexes hold raw pointers into m_items and go first. The items go before m_remoteParams,
    // so no remote item outlives the object that made it.
    m_byName.clear();
    m_bySpelling.clear();
    m_items.clear();
    m_remoteParams.reset();
}

TParamItem& TParamManager::RegisterParam(const QString& paramName, const QVariant& defaultValue,
                                         TParamSystemScope systemScope,
                                         TParamPersistenceScope persistenceScope,
                                         TParamEncryption encryption)
{
    Q_ASSERT(!paramName.isEmpty());
    if (paramName.size() > MaxParamNameLength)
        throw Exception(u"Nome de parâmetro não pode ser maior que 30 caracteres: %1"_s.arg(paramName));
    // Names differing only in case share a key: after "Tema", registering "TEMA" is refused. These
    // checks precede any creation, so a refused name leaves the registry unchanged.
    const QString key = paramName.toCaseFolded();
    if (m_byName.contains(key))
        throw EParamAlreadyRegistered(u"Parameter '%1' already registered."_s.arg(paramName));

    std::unique_ptr<TParamItem> item;
    switch (persistenceScope) {
    case TParamPersistenceScope::psLocal:
        item = std::make_unique<TLocalParamItem>(*this);
        break;
    case TParamPersistenceScope::psRemote:
        if (!m_remoteParams) {
            Q_ASSERT_X(m_remoteParamsClass, "TParamManager::RegisterParam", "Remote params class not set");
            // The assertion is absent from release builds, so the error is raised here as well.
            if (!m_remoteParamsClass)
                throw Exception(u"Remote params class not set"_s);
            m_remoteParams = m_remoteParamsClass(*this);
        }
        item = m_remoteParams->CreateParamItem();
        break;
    case TParamPersistenceScope::psSession:
        item = std::make_unique<TParamItem>(*this);
        break;
    }
    // Catches both a scope value the switch does not handle and a remote factory that returned no
    // item.
    if (!item)
        throw Exception(u"Escopo de parâmetro não suportado."_s);

    // The name and options are filled in only after construction, so an item's constructor cannot
    // rely on them.
    item->m_paramName = paramName;
    item->m_defaultValue = defaultValue;
    item->m_systemScope = systemScope;
    item->m_encryption = encryption;
    // Taken before the move empties the pointer. The item itself stays put on the heap when the
    // vector grows, so this reference and the index pointers remain valid.
    TParamItem& added = *item;
    m_items.push_back(std::move(item));
    m_byName.insert(key, &added);
    m_bySpelling.insert(paramName, &added);
    return added;
}

TParamItem* TParamManager::find(const QString& paramName) const
{
    // The exact spelling is tried first, which avoids folding the name. With "Tema" registered,
    // "TEMA" misses here and is found below under "tema".
    if (TParamItem* item = m_bySpelling.value(paramName))
        return item;
    return m_byName.value(paramName.toCaseFolded());
}

TParamItem& TParamManager::ParamByName(const QString& paramName) const
{
    TParamItem* item = find(paramName);
    if (!item)
        throw EParamNotFound(u"Parameter '%1' not found."_s.arg(paramName));
    return *item;
}

bool TParamManager::HasParam(const QString& paramName) const
{
    return find(paramName) != nullptr;
}

QVariant TParamManager::GetParamValue(const QString& paramName) const
{
    return ParamByName(paramName).GetValue();
}

QVariant TParamManager::ValorOuPadrao(const QString& paramName, const QVariant& padrao) const
{
    const TParamItem* item = find(paramName);
    // The given default applies only to an unregistered name; a registered setting with nothing
    // stored answers its own default.
    return item ? item->GetValue() : padrao;
}

void TParamManager::SetParamValue(const QString& paramName, const QVariant& value)
{
    ParamByName(paramName).SetValue(value);
}

void TParamManager::Refresh()
{
    // Without a registered remote setting this object was never created, and there is nothing to
    // refresh.
    if (m_remoteParams)
        m_remoteParams->Refresh();
}

QString TParamManager::BaseAppDataFolder()
{
    // APPDATA wins when set, then an absolute XDG_CONFIG_HOME, then .config in the home folder.
    // With only XDG_CONFIG_HOME set, "/cfg" gives "/cfg/", while the relative "cfg" is passed
    // over.
    const QString appData = qEnvironmentVariable("APPDATA");
    if (!appData.isEmpty())
        return withSlash(appData);
    // Relative values are to be ignored, as the desktop's base-directory rules say.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!config.isEmpty() && QDir::isAbsolutePath(config))
        return withSlash(config);
    return withSlash(QDir::homePath()) + u".config/"_s;
}

QString TParamManager::AppDataFolder() const
{
    QString path = BaseAppDataFolder();
    const QString company = AppDataCompanyFolder();
    // With base "/b/", company folder "C1" and program "App" the result is "/b/C1/App/"; an empty
    // company folder gives "/b/App/".
    if (!company.isEmpty())
        path += withSlash(company);
    path += withSlash(ProgramName());
    // Creates missing parent folders too and succeeds when the path already exists, so asking for
    // the folder also makes it.
    if (!QDir().mkpath(path))
        throw Exception(u"Não foi possível criar a pasta \"%1\"."_s.arg(path));
    return path;
}

QString TParamManager::AppDataCompanyFolder() const { return readLocked(m_appDataCompanyFolder); }
void TParamManager::SetAppDataCompanyFolder(const QString& folder) { writeLocked(m_appDataCompanyFolder, folder); }

QString TParamManager::ProgramName() const
{
    const QString name = readLocked(m_programName);
    if (!name.isEmpty())
        return name;
    // The executable's path is only available once an application object exists. Only the last
    // suffix is dropped: "app.v2.exe" gives "app.v2".
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return u"ZinvoClient"_s;
}

void TParamManager::SetProgramName(const QString& name) { writeLocked(m_programName, name); }

// Returns a shared pointer, so a caller's cipher stays alive even if SetCipher replaces it
// meanwhile.
std::shared_ptr<const TParamManagerCipher> TParamManager::Cipher() const { return readLocked(m_cipher); }

void TParamManager::SetCipher(std::shared_ptr<const TParamManagerCipher> cipher)
{
    // TParamItem uses the cipher without testing for null.
    Q_ASSERT(cipher);
    writeLocked(m_cipher, std::move(cipher));
}

// Reading the company and then using it are separate steps; a caller that needs them to agree
// holds Monitor() around both, as TParamItem does.
QVariant TParamManager::CompanyID() const { return readLocked(m_companyId); }
void TParamManager::SetCompanyID(const QVariant& companyId) { writeLocked(m_companyId, companyId); }
QVariant TParamManager::UserID() const { return readLocked(m_userId); }
void TParamManager::SetUserID(const QVariant& userId) { writeLocked(m_userId, userId); }

void TParamManager::SetRemoteParamsClass(TCustomRemoteParamsClass remoteParamsClass)
{
    // Used once, at the first remote registration; setting another factory later does not replace
    // the object already made.
    m_remoteParamsClass = std::move(remoteParamsClass);
}

TParamManager& GetParamManager()
{
    static TParamManager manager;
    return manager;
}
