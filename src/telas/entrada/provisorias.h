#pragma once
// The conduct and blocked-account base screens in their least form (the block's text and
// sign-out), registered by name where their own screens will register. A screen already
// registered is kept.
void registrarTelasProvisorias();
