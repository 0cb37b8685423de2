#pragma once

// What the refresher runs for a notice named "evt...", instead of refreshing datasets.
class IEventoCallbackRefresh
{
public:
    static constexpr const char* IID = "{769A102A-FADB-486E-9A04-F5B2FAC1962C}";
    virtual ~IEventoCallbackRefresh() = default;
    virtual void Executar() = 0;
};
