/*
 * Builds the shared editor items for users, address kinds and marital states once, in the
 * constructor, and publishes them as members. The items are created with this data module as
 * owner, and each carries its member's name as object name. The two user items read one common
 * list, taken from the lookup registry.
 */
#include "registers/ui/PessoaRepositorio.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "forms/ui/EditItemLookupComboBox.h"
#include "registers/UsuarioLookupDataClient.h"

using namespace Qt::StringLiterals;

TDmPessoaRepositorio::TDmPessoaRepositorio(QObject* owner) : TCustomDM(owner)
{
    TDataSet* usuarios = nullptr;
    // The users' data module is requested just when its class is registered. Otherwise the list
    // source stays null and the user items are still created, without a list.
    if (GetLookup().ClassesRegistradas().contains(&TDmUsuarioLookupDataClient::staticMetaObject))
        usuarios = GetLookup().Obter<TDmUsuarioLookupDataClient>()->cds;
    // Both user items share this setup and differ in their name and in ClearWithDelete: the first
    // lets the Delete key clear the choice, the second does not.
    auto usuario = [&](const char* nome, bool limpar) {
        auto* item = new TEditItemLookupComboBox(this);
        item->setObjectName(QString::fromLatin1(nome));
        TLookupComboBoxProperties& p = item->Properties();
        p.ListSource = usuarios;
        p.KeyFieldName = u"USUARIO_ID"_s;
        p.ListFieldNames = {u"NOME"_s};
        p.SortColumn = 0;
        p.SortAscending = true;
        p.CaseInsensitiveSearch = true;
        p.GridLines = false;
        p.ClearWithDelete = limpar;
        return item;
    };
    cxDisplayEmptyEditRepositoryPessoaLookupComboBoxItemUsuario =
        usuario("cxDisplayEmptyEditRepositoryPessoaLookupComboBoxItemUsuario", true);
    cxEditRepositoryPessoaLookupComboBoxItemUsuario = usuario("cxEditRepositoryPessoaLookupComboBoxItemUsuario", false);

    cxEditRepositoryPessoaLookupComboBoxItemEnderecoTipo = new TEditItemLookupComboBox(this);
    cxEditRepositoryPessoaLookupComboBoxItemEnderecoTipo->setObjectName(u"cxEditRepositoryPessoaLookupComboBoxItemEnderecoTipo"_s);
    cxEditRepositoryPessoaLookupComboBoxItemEnderecoTipo->Properties().KeyFieldName = u"ENDERECO_TIPO_ID"_s;
    // The id is both the stored key and the text shown. No list source is set here.
    cxEditRepositoryPessoaLookupComboBoxItemEnderecoTipo->Properties().ListFieldNames = {u"ENDERECO_TIPO_ID"_s};

    cxEditRepositoryPessoaImageComboBoxItemEstadoCivil = new TEditItemImageComboBox(this);
    cxEditRepositoryPessoaImageComboBoxItemEstadoCivil->setObjectName(u"cxEditRepositoryPessoaImageComboBoxItemEstadoCivil"_s);
    const std::pair<const char*, const char*> estados[] = {{"SO", "Solteiro (a)"}, {"CA", "Casado (a)"},
                                                           {"SE", "Separado (a)"}, {"DI", "Divorciado (a)"},
                                                           {"VI", "Viúvo (a)"},    {"UE", "União Estável"}};
    // The two-letter code is the value and the text is what the user sees: "VI" appears as "Viúvo
    // (a)". The accents make UTF-8 decoding necessary for the texts.
    for (const auto& [valor, texto] : estados)
        cxEditRepositoryPessoaImageComboBoxItemEstadoCivil->AddItem(QString::fromLatin1(valor), QString::fromUtf8(texto));
}
