/*
 * Gives each phone field a get-text handler that formats the text for display and leaves it raw
 * for editing.
 */
#include "registers/FormatadorNumeroTelefone.h"

#include "data/StringUtils.h"
#include "platform/Field.h"

TFormatadorNumeroTelefone::TFormatadorNumeroTelefone(QObject* Owner, const std::vector<TField*>& Fields)
    : QObject(Owner), FFields(Fields)
{
    Q_ASSERT_X(!FFields.empty(), "TFormatadorNumeroTelefone", "no field to format");
    for (TField* f : FFields) {
        Q_ASSERT(f && !f->OnGetText && !f->OnValidate);
        // Captures nothing, so the handler does not depend on the formatter's lifetime.
        f->OnGetText = [](TField& campo, QString& texto, bool exibicao) {
            texto = campo.AsString();
            if (exibicao)
                texto = TStringUtils::FormatarNumeroTelefone(texto);
        };
    }
}
