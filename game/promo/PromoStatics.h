#pragma once
// Puts the promotion and sharing statics back as a fresh process has them.
void resetPromoStatics();
