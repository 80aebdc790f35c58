// The errors, the observed order and the lines of the accuracy report: which
// nodes count, when the order is estimated, at rounding level or not
// determined, and the texts.
#include "charts/accuracy.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "long_double_values.h"

namespace charts {
namespace {

using numbers::Extended;

TEST(LargestError, TheLargestDifferenceOverTheNodesWithAnExactValue) {
    const std::vector<Real> values = {1, 2, 3, 4};
    const std::vector<std::optional<Real>> exact = {Real(Ext(1.5L)), std::nullopt, Real(Ext(2.25L)), Real(4)};
    EXPECT_EQ(Ld(*LargestError(values, exact)), 0.75L);  // node 2 (error 5) has no exact value
    const std::vector<std::optional<Real>> none(4);
    EXPECT_FALSE(LargestError(values, none).has_value());
}

TEST(NodeError, TheValueMinusTheExactValueStoredOrNone) {
    EXPECT_EQ(Ld(*NodeError(Ext(0.75L), Real(1))), -0.25L);
    EXPECT_FALSE(NodeError(1, std::nullopt).has_value());
    // 1.2E38 - (-1.2E38) lies beyond the Real range.
    EXPECT_FALSE(NodeError(Ext(1.2E38L), Real(Ext(-1.2E38L))).has_value());
}

TEST(ObservedOrder, Log2OfTheRatioUnlessAnErrorIsAtRoundingLevelOrMissing) {
    const Extended largest = 1;
    const Extended limit = Ext(0x1p-30L);  // 2^-30 of the largest |y|
    const struct {
        const char* what;
        std::optional<Extended> E, halfE;
        OrderKind kind;
        long double p;
    } cases[] = {
        {"a quarter: order 2", Extended(Ext(0.5L)), Extended(Ext(0.125L)), OrderKind::estimated, 2},
        {"no change: order 0", Extended(Ext(0.5L)), Extended(Ext(0.5L)), OrderKind::estimated, 0},
        {"E(h/2) at the limit is still counted", Extended(Ext(0.5L)), limit, OrderKind::estimated, 29},
        {"E(h/2) below the limit", Extended(Ext(0.5L)), Extended(Ext(0x1p-31L)), OrderKind::roundingLevel, 0},
        {"E(h/2) zero", Extended(Ext(0.5L)), Extended(), OrderKind::roundingLevel, 0},
        {"E(h) zero", Extended(), Extended(Ext(0.5L)), OrderKind::roundingLevel, 0},
        {"no half-step run", Extended(Ext(0.5L)), std::nullopt, OrderKind::notDetermined, 0},
        {"no exact value", std::nullopt, Extended(Ext(0.5L)), OrderKind::notDetermined, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Order order = ObservedOrder(c.E, c.halfE, largest);
        EXPECT_EQ(order.kind, c.kind);
        if (c.kind == OrderKind::estimated) {
            EXPECT_EQ(Ld(order.p), c.p);
        }
    }
    // The limit scales with the run's largest |y|.
    EXPECT_EQ(ObservedOrder(Extended(1), Extended(Ext(0x1p-20L)), Extended(Ext(0x1p12L))).kind,
              OrderKind::roundingLevel);
}

TEST(AccuracyLine, NameErrorAndOrderOrWhyThereIsNone) {
    EXPECT_EQ(AccuracyLine("Метод Эйлера", Extended(Ext(0.2353L)), {OrderKind::estimated, Ext(0.949L)}),
              "Метод Эйлера: погрешность 2.35E-01, порядок ≈ 0.95");
    EXPECT_EQ(AccuracyLine("Разностное решение", Extended(), {OrderKind::roundingLevel, Real()}),
              "Разностное решение: погрешность 0.00E+00, порядок не определяется: погрешность на уровне округления");
    EXPECT_EQ(AccuracyLine("Метод Рунге-Кутта", Extended(Ext(3.88E28L)), {}),
              "Метод Рунге-Кутта: погрешность 3.88E+28, порядок не определяется: расчёт с шагом h/2 не удался");
    EXPECT_EQ(AccuracyLine("Метод Эйлера", std::nullopt, {}),
              "Метод Эйлера: погрешность не определяется (точное решение вне допустимого диапазона)");
}

}  // namespace
}  // namespace charts
