#pragma once

// A test-only probe for the end-to-end scripts: off unless the environment variable
// TARVIX_E2E_SONDA names a local socket path (the e2e harness sets it). A script asks where the
// visible widget of a given object name sits on the screen, so it clicks what it means rather
// than a point of the layout. The probe reads nothing from outside beyond an object name.
// TARVIX_PRIMEIRO_QUADRO, a widget's object name, makes the run print when the first frame that
// painted inside that widget was done, then quit (the start-up bench).
void iniciarSondaE2e();
