#pragma once

namespace GVX {

// The kernel-version query behind KRVUtil::DeinitExtensionDlls: asks the
// kernel for its major and minor version once, until DeinitExtensionDlls
// clears the flag again. Answers 0. Nothing in the library runs it; hosts that
// load kernel extensions would.
int InitExtensionDlls();

// Whether InitExtensionDlls has run since the last DeinitExtensionDlls.
bool ExtensionDllsInitialised();

}  // namespace GVX
