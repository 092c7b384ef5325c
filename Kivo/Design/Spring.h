#pragma once
// A spring animation given the way designers tune it: how long one oscillation takes
// (response) and how quickly it settles (damping fraction). The physical constants of an
// equivalent unit-mass spring are derived for animation engines that want those.
#include <QObject>

namespace kivo {

struct Spring {
    Q_GADGET
    Q_PROPERTY(double response MEMBER response CONSTANT)
    Q_PROPERTY(double dampingFraction MEMBER dampingFraction CONSTANT)
    Q_PROPERTY(double blendDuration MEMBER blendDuration CONSTANT)
    Q_PROPERTY(double stiffness READ stiffness CONSTANT)
    Q_PROPERTY(double damping READ damping CONSTANT)

public:
    double response = 0;
    double dampingFraction = 0;
    double blendDuration = 0;

    // k = (2π / response)² for a mass of 1.
    double stiffness() const;
    // c = 2 · dampingFraction · √k.
    double damping() const;

    friend bool operator==(const Spring&, const Spring&) = default;
};

} // namespace kivo
