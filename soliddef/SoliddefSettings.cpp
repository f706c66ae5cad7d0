// SoliddefSettings: a copyable block of flags and values.

#include <gvxkrv/SoliddefSettings.h>

namespace GVX {

// Holds the settings in a heap block that each SoliddefSettings owns by itself, so a change to one
// copy does not reach another. The constructors and the assignment leave a block in place, and the
// getters and setters rely on that by using block_ without a test. The initial values here are
// also what a copy receives when its source has no block.
struct SoliddefSettingsBlock {
    bool wantLumps = false;
    bool wantShells = false;
    bool wantApproximation = false;
    bool wantApproximateEvaluatedGeometry = false;
    bool wantPCurves = false;
    bool wantUseSourcePCurves = false;
    double scaleFactor = 1.0;
    double normalTolerance = 0.01;
    double positionTolerance = 0.001;
};

SoliddefSettings::SoliddefSettings() : block_(new SoliddefSettingsBlock) {}

// Copies the values into a new block instead of sharing the pointer, since both destructors delete
// their own.
SoliddefSettings::SoliddefSettings(SoliddefSettings const& other)
    : block_(new SoliddefSettingsBlock(other.block_ != nullptr ? *other.block_ : SoliddefSettingsBlock{})) {}

SoliddefSettings& SoliddefSettings::operator=(SoliddefSettings const& other) {
    if (this == &other) return *this;
    // The values are read before the target is touched. A source without a block resets the
    // target, so a scaleFactor of 2.0 goes back to 1.0.
    SoliddefSettingsBlock const values = other.block_ != nullptr ? *other.block_ : SoliddefSettingsBlock{};
    // An existing block is reused; if this allocation throws, the target is unchanged.
    if (block_ == nullptr) block_ = new SoliddefSettingsBlock;
    *block_ = values;
    return *this;
}

SoliddefSettings::~SoliddefSettings() { delete block_; }

bool SoliddefSettings::WantLumps() const { return block_->wantLumps; }
bool SoliddefSettings::WantShells() const { return block_->wantShells; }
bool SoliddefSettings::WantApproximation() const { return block_->wantApproximation; }
bool SoliddefSettings::WantApproximateEvaluatedGeometry() const { return block_->wantApproximateEvaluatedGeometry; }
bool SoliddefSettings::WantPCurves() const { return block_->wantPCurves; }
bool SoliddefSettings::WantUseSourcePCurves() const { return block_->wantUseSourcePCurves; }
double SoliddefSettings::ScaleFactor() const { return block_->scaleFactor; }
double SoliddefSettings::NormalTolerance() const { return block_->normalTolerance; }
double SoliddefSettings::PositionTolerance() const { return block_->positionTolerance; }

void SoliddefSettings::SetWantLumps(bool value) { block_->wantLumps = value; }
void SoliddefSettings::SetWantShells(bool value) { block_->wantShells = value; }
void SoliddefSettings::SetWantApproximation(bool value) { block_->wantApproximation = value; }
void SoliddefSettings::SetWantApproximateEvaluatedGeometry(bool value) { block_->wantApproximateEvaluatedGeometry = value; }
void SoliddefSettings::SetWantPCurves(bool value) { block_->wantPCurves = value; }
void SoliddefSettings::SetWantUseSourcePCurves(bool value) { block_->wantUseSourcePCurves = value; }
// Stored as given, with no range check, as in the other setters.
void SoliddefSettings::SetScaleFactor(double value) { block_->scaleFactor = value; }
void SoliddefSettings::SetNormalTolerance(double value) { block_->normalTolerance = value; }
void SoliddefSettings::SetPositionTolerance(double value) { block_->positionTolerance = value; }

}  // namespace GVX
