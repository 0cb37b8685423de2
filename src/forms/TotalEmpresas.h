#pragma once

#include <functional>

// How many companies the current user may use, as the lists ask it: with one company a company
// column and its search entry say nothing. The registers install the real count
// (TEmpresasDisponiveis) at start-up; while none is installed the answer is "more than one", so
// nothing is hidden.
class TTotalEmpresas
{
public:
    TTotalEmpresas() = delete;

    static constexpr int TotalSemProvedor = 2;

    using TProvedor = std::function<int()>;
    // An empty provider uninstalls the count.
    static void SetProvedor(TProvedor Provedor);
    static int TotalEmpresas();
    // True when the user has exactly one company.
    static bool EmpresaUnica() { return TotalEmpresas() == 1; }
};
