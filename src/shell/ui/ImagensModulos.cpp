#include "shell/ui/ImagensModulos.h"

#include "forms/ui/AppImages.h"

#include <QHash>

using namespace Qt::StringLiterals;

QString TImagensModulos::Nome(int Indice)
{
    static const QHash<int, QString> nomes = {
        {0, u"system-users"_s},          // persons
        {1, u"emblem-package"_s},        // sales
        {2, u"dialog-error"_s},
        {3, u"accessories-calculator"_s}, // payables and receivables
        {4, u"task-due"_s},              // tasks
        {6, u"preferences-desktop-remote-desktop"_s},
        {7, u"help-browser"_s},
        {8, u"document-print"_s},        // bank slips
        {9, u"software-update-available"_s},
        {10, u"help-faq"_s},
        {12, u"contact-new"_s},          // passenger list
        {13, u"trophy-gold"_s},          // commissions
        {14, u"security-high"_s},        // access groups
        {15, u"preferences-system"_s},   // settings
        {17, u"help-about"_s},
        {18, u"go-home"_s},              // the agency
        {19, u"mail-send"_s},
        {20, u"user-info"_s},            // the user's own registration
        {22, u"document-save-as"_s},
        {24, u"view-sort-descending"_s},
        {25, u"avatar-default"_s},       // the user (status bar), birthdays
        {26, u"computer"_s},             // the company (status bar), account statement
        {27, u"document-properties"_s},  // service invoices
        {28, u"document-open"_s},
        {29, u"changes-prevent"_s},
        {30, u"document-send"_s},
        {31, u"web-browser"_s},          // quotes (web page)
        {53, u"dialog-warning"_s},
        {54, u"mail-unread"_s},          // bell: unseen notifications
        {55, u"mail-read"_s},            // bell: everything seen
        {93, u"software-update-available"_s},
        {96, u"emblem-web"_s},           // the maker's link
    };
    return nomes.value(Indice);
}

QIcon TImagensModulos::Icone(int Indice)
{
    const QString nome = Nome(Indice);
    return nome.isEmpty() ? QIcon() : TAppImages::Icone(nome);
}
