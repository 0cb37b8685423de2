#pragma once

class TParamManager;

// Start-up of the NFS-e engine: its 36 company settings, kept on the server (the city service's
// password and secret phrase encrypted). Called before the service invoices' registration, which
// then finds the keys it reads already there.
void RegistrarNFSe(TParamManager& Params);
