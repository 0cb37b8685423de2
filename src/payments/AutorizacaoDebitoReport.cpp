/*
 * Adds only a constructor; printing is inherited from the base report.
 */
#include "payments/AutorizacaoDebitoReport.h"

TDmAutorizacaoDebitoReport::TDmAutorizacaoDebitoReport(QObject* owner) : TDmBaseAutorizacaoDebitoReport(owner) {}
