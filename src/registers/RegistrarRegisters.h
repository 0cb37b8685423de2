#pragma once

class TParamManager;

// Start-up of the registers library: its settings (the SMTP ones once the server store is set), the change-log data module by class name,
// the custom-field definitions as a shared lookup and as the process's ICustomFieldsMetadata,
// the web API's e-mail as IEmailAPI, and the session's companies and user name for the shell.
// Called once by the program's start-up, after the shell's registrations (it replaces their
// custom-field reader).
void RegistrarRegisters(TParamManager& Params);
