#pragma once

#include <QString>
#include <functional>
#include <memory>

class QWidget;
class TDmFinanceiro;
class TFormFinanceiroMan;

// The finance lookups of the pictures registered once, each empty and open (nothing is fetched),
// with a connection that grants every right, the session's companies and user.
void PrepararFinanceiroTela();
// The entry editor over one receivable of the kind with one revenue line; Ajustes fills the entry
// before the editor binds it, AposExibir runs once it is shown.
std::unique_ptr<QWidget> EditorFinanceiroReceberTela(const QString& Tipo, const QString& Descricao, int Valor,
                                                     const std::function<void(TDmFinanceiro&)>& Ajustes,
                                                     const std::function<void(TFormFinanceiroMan&)>& AposExibir);
