#pragma once

// Told when a re-login after the server invalidated the user's sessions is refused.
class ISessaoInvalidaHandler
{
public:
    static constexpr const char* IID = "{28D34F04-137C-48A6-966D-8DBA2C01D3EF}";
    virtual ~ISessaoInvalidaHandler() = default;
    virtual void Notificar() = 0;
};
