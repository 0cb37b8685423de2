/*
 * Fills a combo box with the invoice statuses in table order, after a first entry with a null
 * value. The value of a status entry is its code, which is also what Ignorar is matched against.
 */
#include "invoices/ui/NotaFiscalSituacaComboBox.h"

#include "forms/ui/ImageComboBox.h"
#include "invoices/NotaFiscalUtils.h"

using namespace Qt::StringLiterals;

void TNotaFiscalSituacaComboBox::Configurar(TImageComboBox* Combo, const QStringList& Ignorar)
{
    TConfiguradorImageComboBox::Configurar(Combo);
    TConfiguradorImageComboBox::Adicionar(Combo, QVariant(), u"[ Todos ]"_s);
    for (const TSituacaoNotaFiscal& s : SituacoesNotaFiscal) {
        const QString codigo = QString::fromLatin1(s.Codigo);
        if (!Ignorar.contains(codigo))
            TConfiguradorImageComboBox::Adicionar(Combo, codigo, QString::fromUtf16(s.Texto));
    }
    // Must come after the entries are added, because it sizes the drop-down to their number.
    Combo->setMaxVisibleItems(Combo->count());
}
